#pragma once

#include <string_view>

namespace talvex {

// The line that closes a line list for every scan over it: a scan stops at the first
// line equal to it, wherever it stands. "END" or " end" are ordinary lines.
inline constexpr std::string_view kEndMarker = "end";

[[nodiscard]] constexpr bool is_end_marker(std::string_view line) noexcept {
  return line == kEndMarker;
}

}  // namespace talvex
