#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "converter/text/hex_digits.h"
#include "converter/text/listing_columns.h"

namespace talvex {

// The address and the bytes of an instruction line, read from its fields
// (listing_columns.h): four hex digits in the address field, a blank, a byte in the
// opcode field and, while present, the second and third bytes; each byte ends at a blank
// or at the line's end. Hex digits of either case. These columns are the truth of a listing: the
// bytes the processor runs. The bytes are kept in one integer, the first in its lowest 8 bits, so
// that they stay in a register: a line's bytes are read often, and never by their address.
struct ListedBytes {
  std::uint16_t address = 0;
  std::uint8_t count = 0;
  std::uint32_t bytes = 0;

  // The byte at `index` (from 0), or 0 past the last.
  [[nodiscard]] constexpr std::uint8_t byte(unsigned index) const noexcept {
    return static_cast<std::uint8_t>(bytes >> (8 * index));
  }
};

namespace listed_bytes_detail {

using listing_columns::kAddress;
using listing_columns::kOpcode;
using listing_columns::kSecondByte;
using listing_columns::kThirdByte;
// The fields read here stand one blank apart, which the reads below take for granted.
static_assert(kOpcode.at == kAddress.end() + 1 && kSecondByte.at == kOpcode.end() + 1 &&
              kThirdByte.at == kSecondByte.end() + 1 && kAddress.width == 4 && kOpcode.width == 2 &&
              kSecondByte.width == 2 && kThirdByte.width == 2);

// The value of every two bytes that are two hex digits, indexed by the two bytes as
// memcpy reads them into a 16-bit word; -1 for every other pair. Each line is read
// twice, five pairs each time: one look-up a pair instead of two and a shift.
inline constexpr std::array<std::int16_t, 1 << 16> kPairValue = [] {
  std::array<std::int16_t, 1 << 16> table{};
  table.fill(-1);
  // Only the pairs of digits, so that compilers with a low limit on the steps of a
  // constant evaluation build it too.
  constexpr std::string_view kDigits = "0123456789ABCDEFabcdef";
  for (const char high : kDigits) {
    for (const char low : kDigits) {
      // The byte at the lower address is the high digit, whichever half of the word
      // holds it.
      const auto first = static_cast<unsigned char>(high);
      const auto second = static_cast<unsigned char>(low);
      const std::size_t word = std::endian::native == std::endian::big
                                   ? std::size_t{first} << 8 | second
                                   : std::size_t{second} << 8 | first;
      table[word] = static_cast<std::int16_t>(kHexDigitValue[first] << 4 | kHexDigitValue[second]);
    }
  }
  return table;
}();

// The value of the two hex digits at `at`, or -1.
[[nodiscard]] inline int pair(std::string_view line, std::size_t at) noexcept {
  std::uint16_t word;
  std::memcpy(&word, line.data() + at, 2);
  return kPairValue[word];
}

// The byte at `at` (0-based), ending at a blank or the line's end; -1 when there is none.
[[nodiscard]] inline int byte_at(std::string_view line, std::size_t at) noexcept {
  if (line.size() < at + 2) return -1;
  if (line.size() > at + 2 && line[at + 2] != ' ') return -1;
  return pair(line, at);
}

}  // namespace listed_bytes_detail

// Reads `line` as an instruction line; gives false, leaving `out` unspecified, for any
// other line.
[[nodiscard]] inline bool read_listed_bytes(std::string_view line, ListedBytes& out) noexcept {
  using namespace listed_bytes_detail;
  if (line.size() > kThirdByte.end()) {
    // Every column up to the third byte's is there (a line with its mnemonic always is):
    // the three bytes are read at once and counted without a test of the line's size.
    if (line[kAddress.end()] != ' ' || line[kOpcode.end()] != ' ') return false;
    const int high = pair(line, kAddress.at);
    const int low = pair(line, kAddress.at + 2);
    const int first = pair(line, kOpcode.at);
    if ((high | low | first) < 0) return false;
    // Whether a line has a second and a third byte is as varied as its instructions,
    // so it is worked out with masks, not branches that would be mispredicted.
    const int second =
        pair(line, kSecondByte.at) | -static_cast<int>(line[kSecondByte.end()] != ' ');
    const int third = pair(line, kThirdByte.at) | -static_cast<int>(line[kThirdByte.end()] != ' ');
    const auto has_second = static_cast<std::uint32_t>(~(second >> 31));
    const auto has_third = static_cast<std::uint32_t>(~((second | third) >> 31));
    out.address = static_cast<std::uint16_t>(high << 8 | low);
    out.count = static_cast<std::uint8_t>(1 + (has_second & 1) + (has_third & 1));
    out.bytes = static_cast<std::uint32_t>(first) |
                (static_cast<std::uint32_t>(second) << 8 & has_second) |
                (static_cast<std::uint32_t>(third) << 16 & has_third);
    return true;
  }
  if (line.size() < kOpcode.end() || line[kAddress.end()] != ' ') return false;
  const int high = pair(line, kAddress.at);
  const int low = pair(line, kAddress.at + 2);
  const int first = byte_at(line, kOpcode.at);
  if ((high | low | first) < 0) return false;
  out.address = static_cast<std::uint16_t>(high << 8 | low);
  out.bytes = static_cast<std::uint32_t>(first);
  out.count = 1;
  if (line.size() > kSecondByte.at && line[kOpcode.end()] == ' ') {
    if (const int second = byte_at(line, kSecondByte.at); second >= 0) {
      out.bytes |= static_cast<std::uint32_t>(second) << 8;
      out.count = 2;
      if (line.size() > kThirdByte.at && line[kSecondByte.end()] == ' ') {
        if (const int third = byte_at(line, kThirdByte.at); third >= 0) {
          out.bytes |= static_cast<std::uint32_t>(third) << 16;
          out.count = 3;
        }
      }
    }
  }
  return true;
}

}  // namespace talvex
