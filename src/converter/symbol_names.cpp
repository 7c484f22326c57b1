#include "converter/symbol_names.h"

#include "converter/symbol_line.h"
#include "converter/symbol_name.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

SymbolNames read_symbol_names(std::string_view text, const RomBanks& banks,
                              const std::string& file_name) {
  SymbolNames symbols;
  std::size_t line_number = 0;
  for_each_symbol_text_line(text, [&](std::string_view text_line) {
    ++line_number;
    const auto line = read_symbol_line(text_line);
    if (!line) {
      throw Error(malformed_symbol_file_message(file_name, line_number));
    }
    if (line->kind != SymbolLine::Kind::kLabel) return;
    const auto address = static_cast<std::uint16_t>(line->value);
    const auto copy = banks.copy_of_name(line->bank, address);
    if (!copy) return;
    if (is_symbol_name(line->name) && AddressNames::may_name(address, line->name)) {
      symbols.names.add(address, line->name, *copy);
    } else {
      ++symbols.skipped_names;
    }
  });
  return symbols;
}

}  // namespace talvex
