#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Where the first NUL of `text` stands, or its size. Every line appended to a list
// passes here, most shorter than 16 bytes, so no call is made: eight bytes are tested
// at a time, the last word overlapping the one before rather than reading past the end.
[[nodiscard]] inline std::size_t first_nul(std::string_view text) noexcept {
  const std::size_t size = text.size();
  if (size < sizeof(std::uint64_t)) {
    for (std::size_t at = 0; at < size; ++at) {
      if (text[at] == '\0') return at;
    }
    return size;
  }
  for (std::size_t at = 0;; at += sizeof(std::uint64_t)) {
    if (at + sizeof(std::uint64_t) > size) at = size - sizeof(std::uint64_t);
    // In an overlapping last word the bytes tested before hold no NUL, so its first
    // marked byte is still the first NUL of the text.
    if (const std::uint64_t marks = zero_byte_marks(load_word(text.data() + at)); marks != 0) {
      return at + first_marked_byte(marks);
    }
    if (at + sizeof(std::uint64_t) == size) return size;
  }
}

}  // namespace talvex
