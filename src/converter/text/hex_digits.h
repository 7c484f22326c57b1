#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace talvex {

// Hex digits are read in two ways, each where it belongs. The bytes of an instruction
// line are read in either case, compared as bytes: a debugger may print a number either
// way, and no locale may make any other byte a digit. Texts are compared as texts
// (a branch target, a made label: "00ff" and "00FF" are different), so only upper case,
// which is how a debugger prints and how the made labels are written, is read as a
// number there; any other text keeps its own spelling.
namespace hex_digits_detail {

// The value of each hex digit, upper case and, with `lower_too`, lower case; -1 for
// every other byte. Tables rather than comparisons: several are read on every line.
constexpr std::array<std::int8_t, 256> digit_values(bool lower_too) noexcept {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 10; ++i)
    table[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
    if (lower_too) table[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}

}  // namespace hex_digits_detail

// The value of each hex digit of either case; -1 for every other byte.
inline constexpr std::array<std::int8_t, 256> kHexDigitValue =
    hex_digits_detail::digit_values(true);
// The value of each upper-case hex digit; -1 for every other byte.
inline constexpr std::array<std::int8_t, 256> kUpperHexDigitValue =
    hex_digits_detail::digit_values(false);

[[nodiscard]] constexpr bool is_hex_digit(char c) noexcept {
  return kHexDigitValue[static_cast<unsigned char>(c)] >= 0;
}

// The address that the four upper-case hex digits at `four` name, or -1 when any of the
// four bytes is something else.
[[nodiscard]] constexpr int upper_hex_address(const char* four) noexcept {
  const int d0 = kUpperHexDigitValue[static_cast<unsigned char>(four[0])];
  const int d1 = kUpperHexDigitValue[static_cast<unsigned char>(four[1])];
  const int d2 = kUpperHexDigitValue[static_cast<unsigned char>(four[2])];
  const int d3 = kUpperHexDigitValue[static_cast<unsigned char>(four[3])];
  // One test for all four: a byte that is no digit makes the OR negative.
  if ((d0 | d1 | d2 | d3) < 0) return -1;
  return d0 << 12 | d1 << 8 | d2 << 4 | d3;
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
