#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvex {

// How a listing's bytes divide into lines: a line ends at CR LF, at CR alone or at LF
// alone (LF CR is two line ends, with an empty line between), a last line needs no line
// end, and a NUL ends the whole text: nothing after it is read, and a NUL at the start
// of a line adds no line. Every reader of a listing cuts its lines here.

// Where the first CR, LF or NUL of `text` stands, or its size. This scan sees every
// byte of a listing, so with SSE2 (every x86-64) it tests sixteen at once; elsewhere,
// and for the last bytes, one at a time.
[[nodiscard]] inline std::size_t line_length(std::string_view text) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  for (; at + sizeof(__m128i) <= text.size(); at += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_cmpeq_epi8(bytes, nul));
    if (const int marks = _mm_movemask_epi8(ends); marks != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(marks)));
    }
  }
#endif
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || c == '\r' || c == '\0') break;
  }
  return at;
}

struct LineCut {
  enum Kind : unsigned char {
    kLine,       // a line of `length` bytes; `consumed` bytes with its line end
    kEndOfText,  // no more lines: the bytes ended, or a NUL stands here
    kNeedMore,   // the rest holds no whole line yet; read on and ask again
  };
  Kind kind;
  std::size_t length = 0;
  std::size_t consumed = 0;
};

// The next line of `rest`, the unread bytes of a listing. `more_may_follow` says
// whether bytes not yet read may come after `rest`: a line or a CR at its very end may
// then still go on.
[[nodiscard]] inline LineCut cut_line(std::string_view rest, bool more_may_follow) noexcept {
  if (rest.empty()) return {more_may_follow ? LineCut::kNeedMore : LineCut::kEndOfText};
  if (rest.front() == '\0') return {LineCut::kEndOfText};
  const std::size_t end = line_length(rest);
  if (end == rest.size()) {
    if (more_may_follow) return {LineCut::kNeedMore};
    return {LineCut::kLine, end, end};
  }
  switch (rest[end]) {
    case '\0':
      return {LineCut::kLine, end, end};  // the NUL ends the text at the next cut
    case '\r':
      if (end + 1 < rest.size())
        return {LineCut::kLine, end, end + (rest[end + 1] == '\n' ? 2U : 1U)};
      if (more_may_follow) return {LineCut::kNeedMore};
      return {LineCut::kLine, end, end + 1};
    default:
      return {LineCut::kLine, end, end + 1};
  }
}

namespace line_cut_detail {

// The bytes among the 64 of `text` from `at` that may end a line, a bit each: CR, LF and
// NUL, and the other control bytes up to CR, which the caller tells apart (one test a
// lane instead of three). Bytes past `size` are none.
[[nodiscard]] inline std::uint64_t line_end_candidates(const char* text, std::size_t size,
                                                       std::size_t at) noexcept {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  if (at + 64 <= size) {
    const __m128i cr = _mm_set1_epi8('\r');
    for (unsigned i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16 * i));
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, cr), bytes);
      bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(low))} << (16 * i);
    }
    return bits;
  }
#endif
  for (std::size_t i = at; i < size && i < at + 64; ++i) {
    if (static_cast<unsigned char>(text[i]) <= '\r') bits |= std::uint64_t{1} << (i - at);
  }
  return bits;
}

}  // namespace line_cut_detail

// Why cut_lines stopped, and how many bytes of its text the lines before took.
struct LinesCut {
  enum Stop : unsigned char {
    kVisitorStopped,  // `visit` gave false
    kEndOfText,       // no more lines: the bytes ended, or a NUL stands there
    kNeedMore,        // the rest holds no whole line yet; read on and cut again from there
  };
  Stop stop;
  std::size_t consumed = 0;
};

// Calls `visit(line)` for each line of `text` that cut_line would give, one after the
// other, until it returns false. The same cut, for a whole block: every byte of a
// listing passes here, twice, so its line ends are found 64 bytes at a time, and a line
// costs a few bit operations.
template <class Visit>
LinesCut cut_lines(std::string_view text, bool more_may_follow, Visit&& visit) {
  using line_cut_detail::line_end_candidates;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0;
  // The candidates not yet taken among the 64 bytes from `chunk`: each is taken once,
  // lowest first, so a line costs a count of trailing zeros and a few tests.
  std::size_t chunk = 0;
  std::uint64_t ends = line_end_candidates(data, size, 0);
  for (;;) {
    while (ends == 0) {
      chunk += 64;
      if (chunk >= size) {
        // The rest holds no line end: a last line, or one the next bytes may go on.
        if (more_may_follow) return {LinesCut::kNeedMore, start};
        if (start < size && !visit(text.substr(start))) return {LinesCut::kVisitorStopped, size};
        return {LinesCut::kEndOfText, size};
      }
      ends = line_end_candidates(data, size, chunk);
      // Without the LF of a CR LF whose CR ended the chunk before.
      if (start > chunk) ends &= ends - 1;
    }
    const std::size_t end = chunk + static_cast<std::size_t>(std::countr_zero(ends));
    ends &= ends - 1;
    const char c = data[end];
    std::size_t next = end + 1;
    if (c == '\r') {
      if (end + 1 < size) {
        if (data[end + 1] == '\n') {
          ++next;
          if (end + 1 - chunk < 64) ends &= ends - 1;  // the LF, this chunk's next candidate
        }
      } else if (more_may_follow) {
        return {LinesCut::kNeedMore, start};
      }
    } else if (c == '\0') {
      // A NUL ends the text, after the line it ends, if any.
      if (end != start && !visit(text.substr(start, end - start)))
        return {LinesCut::kVisitorStopped, end};
      return {LinesCut::kEndOfText, end};
    } else if (c != '\n') {
      continue;  // another control byte: part of the line
    }
    if (!visit(std::string_view(data + start, end - start)))
      return {LinesCut::kVisitorStopped, next};
    start = next;
  }
}

// Calls `visit(line)` for each line of `text`, a whole listing held in memory, until
// it returns false.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  cut_lines(text, false, visit);
}

}  // namespace talvex
