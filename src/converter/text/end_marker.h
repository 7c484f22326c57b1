#pragma once

#include <string_view>

namespace talvex {

// The line that ends a listing, and the source, for every pass over it: a pass stops at
// the first line equal to it, wherever it stands. Compared exactly, on purpose: "END"
// or " end" are ordinary lines, converted like any other.
inline constexpr std::string_view kEndMarker = "end";

[[nodiscard]] constexpr bool is_end_marker(std::string_view line) noexcept {
  return line == kEndMarker;
}

}  // namespace talvex
