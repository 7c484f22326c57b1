#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvex {

// The address and the bytes of an instruction line, read from its columns (from 1):
// four hex digits in 6-9, a blank in 10, a byte in 11-12 and, while present, bytes in
// 14-15 and 17-18; each byte ends at a blank or at the line's end. Hex digits of either
// case. These columns are the truth of a listing: the bytes the processor runs.
struct ListedBytes {
  std::uint16_t address = 0;
  std::uint8_t count = 0;
  std::array<std::uint8_t, 3> bytes{};
};

namespace listed_bytes_detail {

// The value of each hex digit, either case; -1 for every other byte.
inline constexpr std::array<std::int8_t, 256> kDigitValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 10; ++i)
    table[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
    table[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}();

[[nodiscard]] inline int digit(std::string_view line, std::size_t at) noexcept {
  return kDigitValue[static_cast<unsigned char>(line[at])];
}

// The byte at `at` (0-based), ending at a blank or the line's end; -1 when there is none.
[[nodiscard]] inline int byte_at(std::string_view line, std::size_t at) noexcept {
  if (line.size() < at + 2) return -1;
  if (line.size() > at + 2 && line[at + 2] != ' ') return -1;
  const int high = digit(line, at);
  const int low = digit(line, at + 1);
  return (high | low) < 0 ? -1 : high << 4 | low;
}

}  // namespace listed_bytes_detail

// Reads `line` as an instruction line; gives false, leaving `out` unspecified, for any
// other line.
[[nodiscard]] inline bool read_listed_bytes(std::string_view line, ListedBytes& out) noexcept {
  using listed_bytes_detail::byte_at;
  using listed_bytes_detail::digit;
  if (line.size() < 12 || line[9] != ' ') return false;
  const int a0 = digit(line, 5);
  const int a1 = digit(line, 6);
  const int a2 = digit(line, 7);
  const int a3 = digit(line, 8);
  const int first = byte_at(line, 10);
  if ((a0 | a1 | a2 | a3 | first) < 0) return false;
  out.address = static_cast<std::uint16_t>(a0 << 12 | a1 << 8 | a2 << 4 | a3);
  out.bytes[0] = static_cast<std::uint8_t>(first);
  out.count = 1;
  if (line.size() > 13 && line[12] == ' ') {
    if (const int second = byte_at(line, 13); second >= 0) {
      out.bytes[1] = static_cast<std::uint8_t>(second);
      out.count = 2;
      if (line.size() > 16 && line[15] == ' ') {
        if (const int third = byte_at(line, 16); third >= 0) {
          out.bytes[2] = static_cast<std::uint8_t>(third);
          out.count = 3;
        }
      }
    }
  }
  return true;
}

}  // namespace talvex
