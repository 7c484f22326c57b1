#include "converter/names/symbol_names.h"

#include <algorithm>
#include <string>

#include "converter/names/symbol_line.h"
#include "converter/names/symbol_name.h"
#include "converter/program/memory_map.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

namespace {

void read_mark(const SymbolLine& line, std::size_t line_number, const std::string& file_name,
               BlockMarks& marks) {
  MarkField field = read_mark_field(line.name);
  if (field.fault == MarkField::Fault::kUnknownKind) {
    throw Error(symbol_file_line_message(DiagnosticId::kUnknownBlockMark, file_name, line_number));
  }
  if (field.fault == MarkField::Fault::kMalformed) {
    throw Error(malformed_symbol_file_message(file_name, line_number));
  }
  if (field.fault == MarkField::Fault::kBadImage) {
    throw Error(symbol_file_line_message(DiagnosticId::kBadImageMark, file_name, line_number));
  }
  field.mark.bank = line.bank;
  field.mark.address = static_cast<std::uint16_t>(line.value);
  field.mark.line = line_number;
  marks.add(field.mark, file_name);
}

// Keeps `name` for copy `copy` of `bank`:`address`; false where it names another address
// already, in ROM or in RAM: a name stands once in the source.
bool keep_name(SymbolNames& symbols, std::uint32_t bank, std::uint16_t address, unsigned copy,
               std::string_view name) {
  const std::string text(name);
  if (memory_range(address).is_ram()) {
    // The same line twice loses nothing.
    if (symbols.names.holds(text))
      return std::ranges::count(symbols.names.names_of(address), text) != 0;
    return symbols.ram_names.add(bank, address, text) && symbols.names.add(address, text);
  }
  return !symbols.ram_names.holds(text) && symbols.names.add(address, text, copy);
}

}  // namespace

SymbolNames read_symbol_names(std::string_view text, const RomBanks& banks,
                              const std::string& file_name) {
  SymbolNames symbols;
  std::size_t line_number = 0;
  const auto count = [&line_number](std::size_t& counted, std::size_t& first) {
    if (counted++ == 0) first = line_number;
  };
  for_each_symbol_text_line(text, [&](std::string_view text_line) {
    ++line_number;
    // A NUL would end the text as the file is read: the names after it would vanish.
    if (text_line.find('\0') != std::string_view::npos) {
      throw Error(symbol_file_line_message(DiagnosticId::kNulInSymbolFile, file_name, line_number));
    }
    const auto line = read_symbol_line(text_line);
    if (!line) {
      throw Error(malformed_symbol_file_message(file_name, line_number));
    }
    if (line->kind == SymbolLine::Kind::kOneField) {
      count(symbols.one_field_lines, symbols.first_one_field_line);
      return;
    }
    if (line->kind == SymbolLine::Kind::kNothing || line->kind == SymbolLine::Kind::kBoot) return;
    if (line->is_mark()) {
      if (line->kind != SymbolLine::Kind::kLabel) {
        throw Error(symbol_file_line_message(DiagnosticId::kBlockMarkWithoutBank, file_name, line_number));
      }
      read_mark(*line, line_number, file_name, symbols.marks);
      return;
    }
    if (line->kind != SymbolLine::Kind::kLabel) return;
    const auto address = static_cast<std::uint16_t>(line->value);
    const auto copy = banks.copy_of_name(line->bank, address);
    if (!copy) return;
    if (!is_symbol_name(line->name) || !AddressNames::may_name(address, line->name, *copy) ||
        !keep_name(symbols, line->bank, address, *copy, line->name)) {
      count(symbols.skipped_names, symbols.first_skipped_line);
    }
  });
  symbols.marks.finish(file_name);
  return symbols;
}

}  // namespace talvex
