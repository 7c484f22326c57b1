#include "converter/listing_line.h"

#include <array>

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

}  // namespace

ListingLine::ListingLine(std::string_view line) noexcept
    : address_(columns(line, 6, 9)),
      opcode_(columns(line, 11, 12)),
      mnemonic_(columns(line, 24, 27)),
      trailing_(columns(line, 41, 50)) {
  // Every line passes through here, so the loop has no branch but the comma's: each
  // character is written and the length grows only when it was no blank.
  std::size_t comma = std::string_view::npos;
  for (const char c : columns(line, 29, 39)) {
    if (c == ',' && comma == std::string_view::npos) comma = operand_length_;
    operands_[operand_length_] = kTaken[static_cast<unsigned char>(c)];
    operand_length_ += c != ' ' ? 1 : 0;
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
