#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string_view>

#include "converter/text/byte_lanes.h"
#include "converter/text/listing_columns.h"

namespace talvex {

#if defined(__SSE2__)

// The operand field of a listing line read in one vector: the usual field, whose
// characters stand together from its first column with only blanks after them. The
// classic writer and ListingLine both read it so; a field of any other shape is theirs
// to read byte by byte.
struct OperandField {
  static constexpr unsigned kNoComma = 16;

  // The field's columns with "(" and ")" taken as "[" and "]", from lane 0; blanks in
  // the lanes past its length.
  __m128i taken;
  unsigned length;
  unsigned comma;  // the first comma's lane, kNoComma when there is none
};

// The operand columns in lanes 0-10 and blanks in the other lanes and in those past the
// line's end: blanks are dropped from the field, so a column that is missing reads as
// one. Reads no byte outside the line.
[[nodiscard]] inline __m128i operand_columns(std::string_view line) noexcept {
  constexpr std::size_t kAt = listing_columns::kOperands.at;
  const std::size_t size = line.size();
  if (size <= kAt) return _mm_set1_epi8(' ');
  // The field's first column and the fifteen after it in lanes 0-15: the line's last
  // sixteen bytes up to there, moved down by what is missing of them, so that the first
  // column comes to lane 0 when the line ends before the sixteenth: no branch on the
  // line's length.
  const std::size_t through = std::min(size, kAt + 16);
  const __m128i bytes =
      shift_down(load16(line.data() + through - 16), static_cast<unsigned>(kAt + 16 - through));
  // The lanes of the columns that the line has, up to the field's last.
  const std::size_t present = std::min(size - kAt, listing_columns::kOperands.width);
  const __m128i lane = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m128i columns = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(present)));
  return _mm_or_si128(_mm_and_si128(columns, bytes), _mm_andnot_si128(columns, _mm_set1_epi8(' ')));
}

// Reads the operand field of `line` into `field`; false, having written nothing that
// counts, when a blank stands between its characters.
[[nodiscard]] inline bool read_operand_field(std::string_view line, OperandField& field) noexcept {
  const __m128i columns = operand_columns(line);
  constexpr unsigned kFieldLanes = (1U << listing_columns::kOperands.width) - 1;
  const unsigned kept = ~lanes_equal_to(columns, ' ') & kFieldLanes;
  if ((kept & (kept + 1)) != 0) return false;  // not one run from the first column
  // The kept lanes are a run from lane 0; counting them so needs no popcount, which the
  // baseline instruction set lacks.
  field.length = static_cast<unsigned>(std::countr_one(kept));
  const unsigned commas = lanes_equal_to(columns, ',') & kept;
  // kNoComma when there is none, without a branch.
  field.comma = static_cast<unsigned>(std::countr_zero(commas | 1U << OperandField::kNoComma));
  field.taken = replace_lanes(replace_lanes(columns, '(', '['), ')', ']');
  return true;
}

#endif

}  // namespace talvex
