#pragma once

#include <bit>
#include <cstddef>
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

}  // namespace talvex

namespace talvex {

// Calls `visit(line)` for each line of `text`, a whole listing held in memory, until
// it returns false.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  for (;;) {
    const LineCut cut = cut_line(text, false);
    if (cut.kind != LineCut::kLine) return;
    if (!visit(text.substr(0, cut.length))) return;
    text.remove_prefix(cut.consumed);
  }
}

}  // namespace talvex
