#pragma once

// The byte tricks of the converter's fast paths, each named once with what it may read
// and write: every line of a listing passes through them, where a call to memcpy or a
// branch a byte would cost more than the rest of the line's work.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvex {

// Copies `bytes`, at most 16 of them, to `to`: two copies of a fixed size, overlapping
// in the middle, cover any length from 2 to 16 in a few instructions. Reads and writes
// no byte outside the `bytes.size()` at either end. (No loop either: the compiler would
// turn a byte loop back into a call to memcpy.)
inline void copy_at_most_16(char* to, std::string_view bytes) noexcept {
  const char* from = bytes.data();
  const std::size_t n = bytes.size();
  if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    *to = *from;
  }
}

// Copies `bytes` to `to`, the short ones without a call; the same bytes as memcpy.
inline void copy_short(char* to, std::string_view bytes) noexcept {
  if (bytes.size() > 16) {
    std::memcpy(to, bytes.data(), bytes.size());
  } else {
    copy_at_most_16(to, bytes);
  }
}

// The four bytes at `at`, all of which must be readable, as one word.
[[nodiscard]] inline std::uint32_t load4(const char* at) noexcept {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Writes the eight bytes of `value` at `at`, all of which must be writable.
inline void store8(char* at, std::uint64_t value) noexcept { std::memcpy(at, &value, 8); }

// Four characters as the word that load4 reads from them.
[[nodiscard]] constexpr std::uint32_t word(const char (&text)[5]) noexcept {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// A mask of the sixteen bytes at `at`, all of which must be readable, that are printable
// ASCII ($20-$7E): bit i for the byte at `at + i`.
[[nodiscard]] inline unsigned printable_bytes(const std::uint8_t* at) noexcept {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Compared as signed bytes: those from $80 up are below $20.
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
  return static_cast<unsigned>(_mm_movemask_epi8(printable));
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) mask |= unsigned{at[i] >= 0x20 && at[i] <= 0x7E} << i;
  return mask;
#endif
}

#if defined(__SSE2__)

// The sixteen bytes at `at`, all of which must be readable, in lanes 0-15.
[[nodiscard]] inline __m128i load16(const char* at) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Writes the sixteen lanes of `bytes` at `at`, all of which must be writable.
inline void store16(char* at, __m128i bytes) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// The lanes of `bytes` moved down by `count` (0-15), zeros coming in: _mm_srli_si128
// for a count known only when the line is read. In registers: a store and a load at
// another offset would stall the processor's store forwarding, on every line.
[[nodiscard]] inline __m128i shift_down(__m128i bytes, unsigned count) noexcept {
  const __m128i by_eight = _mm_set1_epi64x(-static_cast<long long>(count >> 3 & 1));
  bytes = _mm_or_si128(_mm_and_si128(by_eight, _mm_srli_si128(bytes, 8)),
                       _mm_andnot_si128(by_eight, bytes));
  const int bits = static_cast<int>(count & 7) * 8;
  return _mm_or_si128(_mm_srl_epi64(bytes, _mm_cvtsi32_si128(bits)),
                      _mm_sll_epi64(_mm_srli_si128(bytes, 8), _mm_cvtsi32_si128(64 - bits)));
}

// Lanes `first` to `first + 3` of `bytes` as the word that load4 would read from them.
[[nodiscard]] inline std::uint32_t lanes_word(__m128i bytes, unsigned first) noexcept {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(shift_down(bytes, first)));
}

// A mask of the lanes of `bytes` equal to `c`: bit i for lane i.
[[nodiscard]] inline unsigned lanes_equal_to(__m128i bytes, char c) noexcept {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// `bytes` with every lane equal to `from` made `to`, the others as they were.
[[nodiscard]] inline __m128i replace_lanes(__m128i bytes, char from, char to) noexcept {
  const __m128i equal = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(from));
  return _mm_add_epi8(bytes, _mm_and_si128(equal, _mm_set1_epi8(static_cast<char>(to - from))));
}

#endif

}  // namespace talvex
