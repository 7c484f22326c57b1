#pragma once

#include <string_view>

namespace talvex {

// Hex digits of either case, compared as bytes: a debugger may print a number either
// way, and no locale may make any other byte a digit.
[[nodiscard]] constexpr bool is_hex_digit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A text of one hex digit or more, and nothing else.
[[nodiscard]] constexpr bool is_hex_number(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

// Writes the `digits` last hex digits of `value`, upper case, at `at`; gives where they end.
inline char* write_hex(char* at, unsigned value, int digits) noexcept {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *at++ = kDigits[value >> shift & 15];
  return at;
}

}  // namespace talvex
