#include "converter/listing_line.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/byte_buffer.h"

namespace talvex {

namespace {

// Columns `first` to `last` (from 1) of `line`, cut short at the line's end.
constexpr std::string_view columns(std::string_view line, std::size_t first,
                                   std::size_t last) noexcept {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// How each character of the operand columns is taken: parentheses as brackets.
constexpr auto kTaken = [] {
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i);
  table['('] = '[';
  table[')'] = ']';
  return table;
}();

#if defined(__SSE2__)
// The operand columns in one go, for the usual field whose characters stand together
// from column 29, with only blanks after them: parentheses become brackets in sixteen
// lanes at once, and the field is the run before the first blank. Gives false, having
// written nothing that counts, when a blank stands between characters.
bool take_operands_at_once(std::string_view operand_columns, char* out, std::size_t& length,
                           std::size_t& comma) noexcept {
  std::array<char, 16> block;
  block.fill(' ');
  copy_at_most_16(block.data(), operand_columns);  // at most 11 columns
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data()));
  const auto lanes_equal_to = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  constexpr unsigned kColumnLanes = (1U << ListingLine::kOperandColumns) - 1;
  const unsigned kept =
      ~static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to(' '))) & kColumnLanes;
  if ((kept & (kept + 1)) != 0) return false;
  const __m128i opening = lanes_equal_to('(');
  const __m128i closing = lanes_equal_to(')');
  bytes = _mm_add_epi8(bytes, _mm_and_si128(opening, _mm_set1_epi8('[' - '(')));
  bytes = _mm_add_epi8(bytes, _mm_and_si128(closing, _mm_set1_epi8(']' - ')')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  // The kept lanes are a run from lane 0; counting them so needs no popcount, which
  // the baseline instruction set lacks.
  length = static_cast<std::size_t>(std::countr_one(kept));
  const unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to(','))) & kept;
  comma = commas != 0 ? static_cast<std::size_t>(std::countr_zero(commas)) : std::string_view::npos;
  return true;
}
#endif

}  // namespace

ListingLine::ListingLine(std::string_view line) noexcept
    : address_(columns(line, 6, 9)),
      opcode_(columns(line, 11, 12)),
      mnemonic_(columns(line, 24, 27)),
      trailing_(columns(line, 41, 50)) {
  const std::string_view operand_columns = columns(line, 29, 39);
  std::size_t comma = std::string_view::npos;
#if defined(__SSE2__)
  if (!take_operands_at_once(operand_columns, operands_.data(), operand_length_, comma))
#endif
  {
    // Every line passes through here, so the loop has no branch but the comma's: each
    // character is written and the length grows only when it was no blank.
    for (const char c : operand_columns) {
      if (c == ',' && comma == std::string_view::npos) comma = operand_length_;
      operands_[operand_length_] = kTaken[static_cast<unsigned char>(c)];
      operand_length_ += c != ' ' ? 1 : 0;
    }
  }
  const std::string_view field = operands();
  // Several commas are never an instruction's; splitting at the first keeps the rest
  // whole as the second operand, so the line is written back as it was read.
  if (comma == std::string_view::npos) {
    first_ = field;
  } else {
    first_ = field.substr(0, comma);
    second_ = field.substr(comma + 1);
  }
}

}  // namespace talvex
