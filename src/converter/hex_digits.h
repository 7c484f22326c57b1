#pragma once

#include <array>
#include <cstddef>
#include <cstring>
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

namespace hex_digits_detail {

inline constexpr std::string_view kDigits = "0123456789ABCDEF";

// The two upper-case hex digits of every byte: the modern form writes four digits on
// nearly every line, a pair a look-up.
inline constexpr std::array<std::array<char, 2>, 256> kDigitPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
    pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 15]};
  }
  return pairs;
}();

}  // namespace hex_digits_detail

// Writes the `digits` last hex digits of `value`, upper case, at `at`; gives where they end.
inline char* write_hex(char* at, unsigned value, int digits) noexcept {
  using hex_digits_detail::kDigitPairs;
  if (digits % 2 != 0) *at++ = hex_digits_detail::kDigits[value >> (4 * (digits - 1)) & 15];
  for (int shift = 8 * (digits / 2 - 1); shift >= 0; shift -= 8) {
    std::memcpy(at, kDigitPairs[value >> shift & 0xFF].data(), 2);
    at += 2;
  }
  return at;
}

}  // namespace talvex
