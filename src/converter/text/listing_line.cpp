#include "converter/text/listing_line.h"

#include <array>

#include "converter/text/listing_columns.h"
#include "converter/classic/operand_field.h"

namespace talvex {

namespace {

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
    : address_(field_of(line, listing_columns::kAddress)),
      opcode_(field_of(line, listing_columns::kOpcode)),
      mnemonic_(field_of(line, listing_columns::kMnemonic)),
      comment_(field_of(line, listing_columns::kComment)) {
  std::size_t comma = std::string_view::npos;
#if defined(__SSE2__)
  if (OperandField field; read_operand_field(line, field)) {
    store16(operands_.data(), field.taken);
    operand_length_ = field.length;
    if (field.comma != OperandField::kNoComma) comma = field.comma;
  } else
#endif
  {
    const std::string_view operand_columns = field_of(line, listing_columns::kOperands);
    // No branch but the comma's: each character is written and the length grows only
    // when it was no blank.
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
