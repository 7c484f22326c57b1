#include "converter/listing_line.h"

namespace talvex {

namespace {

// Columns `first` to `last` (from 1) of `line`, cut short at the line's end.
constexpr std::string_view columns(std::string_view line, std::size_t first,
                                   std::size_t last) noexcept {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

}  // namespace

ListingLine::ListingLine(std::string_view line) noexcept
    : address_(columns(line, 6, 9)),
      opcode_(columns(line, 11, 12)),
      mnemonic_(columns(line, 24, 27)),
      trailing_(columns(line, 41, 50)) {
  for (const char c : columns(line, 29, 39)) {
    const char taken = c == '(' ? '[' : c == ')' ? ']' : c;
    if (taken != ' ') operands_[operand_length_++] = taken;
  }
  const std::string_view field = operands();
  // Several commas are never an instruction's; splitting at the first keeps the rest
  // whole as the second operand, so the line is written back as it was read.
  const std::size_t comma = field.find(',');
  if (comma == std::string_view::npos) {
    first_ = field;
  } else {
    first_ = field.substr(0, comma);
    second_ = field.substr(comma + 1);
  }
}

}  // namespace talvex
