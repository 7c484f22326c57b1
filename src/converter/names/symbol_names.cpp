#include "converter/names/symbol_names.h"

#include <string>

#include "converter/program/memory_map.h"
#include "converter/names/symbol_line.h"
#include "converter/names/symbol_name.h"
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
    if (!is_symbol_name(line->name) || !AddressNames::may_name(address, line->name)) {
      ++symbols.skipped_names;
      return;
    }
    // A name stands once in the source, in ROM or in RAM.
    const std::string name(line->name);
    if (memory_range(address).is_ram()) {
      if (!symbols.names.holds(name) && symbols.ram_names.add(line->bank, address, name)) {
        symbols.names.add(address, name);
      }
    } else if (!symbols.ram_names.holds(name)) {
      symbols.names.add(address, name, *copy);
    }
  });
  return symbols;
}

}  // namespace talvex
