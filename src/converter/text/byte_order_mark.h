#pragma once

#include <cstddef>
#include <string_view>

namespace talvex {

// The UTF-8 byte-order mark that an editor may put before a listing's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line at `index` as a conversion reads it: the first without a byte-order mark,
// which is no part of its columns.
[[nodiscard]] constexpr std::string_view line_without_byte_order_mark(
    std::size_t index, std::string_view line) noexcept {
  if (index == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return line;
}

}  // namespace talvex
