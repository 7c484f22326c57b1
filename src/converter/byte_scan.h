#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace talvex {

// Eight bytes tested at once, for scans that see every byte of a listing: a word is
// loaded whole and its zero bytes marked, without a call and without a loop per byte.

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;

[[nodiscard]] inline std::uint64_t load_word(const char* at) noexcept {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A mark in the top bit of each zero byte of `word`. Marks above the first one may be
// wrong, so only the first is to be read, with first_marked_byte. XOR the word with
// kEveryByte * c first to mark the bytes equal to c instead.
[[nodiscard]] constexpr std::uint64_t zero_byte_marks(std::uint64_t word) noexcept {
  return (word - kEveryByte) & ~word & (kEveryByte << 7);
}

// Where in the word, counted in memory order, the first marked byte stands.
[[nodiscard]] inline std::size_t first_marked_byte(std::uint64_t marks) noexcept {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                             : std::countl_zero(marks);
  return static_cast<std::size_t>(bit) / 8;
}

}  // namespace talvex
