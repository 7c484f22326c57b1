#pragma once

// The converter's door: the layers around it include this header, its parts
// listing_lines.h and classic_rows.h, and the words source_form.h and code_mode.h, never
// a header of one of its rooms.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/classic_rows.h"
#include "converter/code_mode.h"
#include "converter/listing_lines.h"
#include "converter/program/address_facts.h"
#include "converter/text/byte_order_mark.h"
#include "converter/classic/classic_line_writer.h"
#include "converter/text/column_check.h"
#include "converter/text/end_marker.h"
#include "converter/names/hardware_names.h"
#include "converter/names/hardware_registers.h"
#include "converter/modern/modern_source.h"
#include "converter/names/name_lookup.h"
#include "converter/program/rom_banks.h"
#include "converter/source_form.h"
#include "converter/names/symbol_names.h"
#include "converter/classic/target_collection.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

// What the modern form takes besides the listing: the names of addresses from a symbol
// file (none when null; it must outlive the conversion), the ROM banks of the copies of
// $4000-$7FFF, and how hardware registers are written.
struct NamingOptions {
  const AddressNames* names = nullptr;
  RomBanks banks;
  // Every name in RAM with its bank, declared in RAM sections (none when null; it must
  // outlive the conversion).
  const RamNames* ram_names = nullptr;
  HardwareNames hardware = kDefaultHardwareNames;
  // How code is told from data.
  CodeMode code = CodeMode::kChosen;
  // The cartridge type that names the bank controller's registers where the listing
  // shows no byte at $0147 (--mbc); none when not given.
  std::optional<std::uint8_t> cartridge_type = std::nullopt;
  // The block marks of the symbol file (none when null; it must outlive the conversion):
  // where the user says what is code and what is data.
  const BlockMarks* marks = nullptr;
};

// The naming by the names of a symbol file (none when `symbols` is null; it must outlive
// the conversion) and the hardware registers' names as `hardware` says.
inline NamingOptions naming_by(const SymbolNames* symbols, RomBanks banks,
                               HardwareNames hardware = kDefaultHardwareNames) {
  NamingOptions naming;
  naming.banks = std::move(banks);
  naming.hardware = hardware;
  if (symbols != nullptr) {
    naming.names = &symbols->names;
    naming.ram_names = &symbols->ram_names;
    naming.marks = &symbols->marks;
  }
  return naming;
}

// What a conversion tells besides its source, for warnings: the lines that look like
// listed instructions off their columns (a tab for blanks, a column more or less), which
// the modern form keeps as comments and the classic form reads by its columns; those of
// them that would be instruction lines a column or two to the left or right, where they
// are most of the lines that look like listed instructions (a listing shifted when it was
// copied), else none; and the number of the first of each, counted from 1.
struct ConversionReport {
  SourceForm form = kDefaultForm;
  std::size_t off_column_lines = 0;
  std::size_t first_off_column_line = 0;
  std::size_t shifted_lines = 0;
  std::size_t first_shifted_line = 0;
  // The modern form's registers written as numbers, as the symbol file gives their names
  // to other addresses, whose names the source purges after including hardware.inc.
  std::vector<HardwareRegister> purged_registers;
  // Whether code was traced from entry points of which the listing holds none: all of
  // it is then written as data.
  bool traced_without_entry = false;
};

// The warnings of `report`, one line each, without a line end or the full stop that
// error_report_text adds.
[[nodiscard]] inline std::vector<std::string> report_warnings(const ConversionReport& report) {
  std::vector<std::string> warnings;
  if (report.shifted_lines != 0) {
    warnings.push_back(diagnostic_text(
        DiagnosticId::kShiftedListing,
        {std::to_string(report.shifted_lines), std::to_string(report.first_shifted_line)},
        report.shifted_lines));
  }
  for (const HardwareRegister& purged : report.purged_registers) {
    warnings.push_back(register_name_kept_message(purged.name, purged.address));
  }
  if (report.traced_without_entry) {
    warnings.push_back(std::string(diagnostic(DiagnosticId::kNoEntryPoint).text));
  }
  if (report.off_column_lines != 0) {
    warnings.push_back(diagnostic_text(
        report.form == SourceForm::kModern ? DiagnosticId::kOffColumnLines
                                           : DiagnosticId::kOffColumnRead,
        {std::to_string(report.off_column_lines), std::to_string(report.first_off_column_line)},
        report.off_column_lines));
  }
  return warnings;
}

// What a symbol file held that its names leave out: names RGBDS cannot take, lines of
// one field; each with the line of the first.
struct SymbolFileCounts {
  std::size_t skipped_names = 0;
  std::size_t first_skipped_line = 0;
  std::size_t one_field_lines = 0;
  std::size_t first_one_field_line = 0;
};

[[nodiscard]] inline SymbolFileCounts counts_of(const SymbolNames& symbols) {
  return {symbols.skipped_names, symbols.first_skipped_line, symbols.one_field_lines,
          symbols.first_one_field_line};
}

// The warnings of reading the symbol file `file_name`, whose counts are `symbols`, in the
// same shape: its lines of one field, and the names left out.
[[nodiscard]] inline std::vector<std::string> symbol_file_warnings(const SymbolFileCounts& symbols,
                                                                   std::string_view file_name) {
  std::vector<std::string> warnings;
  if (symbols.one_field_lines != 0) {
    warnings.push_back(diagnostic_text(DiagnosticId::kOneFieldLines,
                                       {std::to_string(symbols.one_field_lines),
                                        shown_file_name(file_name),
                                        std::to_string(symbols.first_one_field_line)},
                                       symbols.one_field_lines));
  }
  if (symbols.skipped_names != 0) {
    warnings.push_back(diagnostic_text(
        DiagnosticId::kLeftOutNames,
        {std::to_string(symbols.skipped_names), std::to_string(symbols.first_skipped_line)},
        symbols.skipped_names));
  }
  return warnings;
}

// The conversion of a whole listing, in two passes over its lines: the first collects
// every branch target, so that the second knows them all, whether a branch stands
// before or after the address it reaches, and writes each line's label line, if any,
// and its converted line. Both passes stop at the first line that is the end marker;
// the lines after it are never read.
//
// `read_lines(visit)` calls `visit(line)` for every line of the listing in order, from
// the first, until `visit` returns false; it is called twice. `out` takes each line of
// the source with `write_line(text)` or `write_line(first, second, third)`; an output
// that has `write_in_place` (WritesInPlace) takes lines written straight into it instead,
// nearly all of them. The modern form throws Error where its second pass meets other
// lines than its first (a listing that changed between them), and where a program
// without banks has no room in ROM for its sections without an address.
template <class ReadLines, class Out>
ConversionReport convert_listing(ReadLines&& read_lines, SourceForm form, Out& out,
                                 const NamingOptions& naming = {});

// Throws the error that refuses a listing in UTF-16 when `first_line`, read without a
// byte-order mark, starts as UTF-16 text does. Save asks it before it makes the file,
// so that a refused listing changes nothing.
inline void refuse_utf16(std::string_view first_line) {
  if (first_line.starts_with("\xFF\xFE") || first_line.starts_with("\xFE\xFF")) {
    throw Error(std::string(kUtf16ListingMessage));
  }
}

// The same for the first bytes of a listing, `start`, read without a UTF-8 byte-order
// mark: these tell UTF-32 from UTF-16, which its first line, cut at the NUL that UTF-32
// writes after the mark, cannot. Asked before anything is written.
inline void refuse_wide_text(std::string_view start) {
  using namespace std::string_view_literals;
  if (start.starts_with("\xFF\xFE\0\0"sv) || start.starts_with("\0\0\xFE\xFF"sv)) {
    throw Error(std::string(kUtf32ListingMessage));
  }
  refuse_utf16(start);
}

// The report of a conversion whose first pass `columns` saw (the window's classic rows, made
// as they are drawn, have no other).
inline ConversionReport report_of(SourceForm form, const ColumnCheck& columns) {
  return {form, columns.off_column_lines(), columns.first_off_column_line(),
          columns.shifted_lines(), columns.first_shifted_line(), {}};
}

namespace listing_conversion_detail {

// Gives `out` the lines of `written`, each of which ends in CR LF.
template <class Out>
void write_lines(std::string_view written, Out& out) {
  while (!written.empty()) {
    const std::size_t end = written.find("\r\n");
    out.write_line(written.substr(0, end));
    written.remove_prefix(end + 2);
  }
}

// The lines of `read_lines` without the UTF-8 byte-order mark that an editor may put
// before the first; a listing in UTF-16 is refused.
template <class ReadLines>
auto without_byte_order_mark(ReadLines& read_lines) {
  return [&read_lines](auto&& visit) {
    bool first = true;
    read_lines([&visit, &first](std::string_view line) {
      if (first) {
        first = false;
        line = line_without_byte_order_mark(0, line);
        refuse_utf16(line);
      }
      return visit(line);
    });
  };
}

template <class ReadLines, class Out>
ConversionReport convert_classic(ReadLines&& listing_lines, Out& out) {
  // A byte-order mark is no part of the first line's columns.
  const auto read_lines = without_byte_order_mark(listing_lines);
  TargetCollection collection;
  ColumnCheck columns;
  read_lines([&collection, &columns](std::string_view line) {
    if (is_end_marker(line)) return false;
    collection.take(line);
    columns.take(line);
    return true;
  });
  const TargetSet& targets = collection.targets();
  read_lines([&targets, &out](std::string_view line) {
    if (is_end_marker(line)) return false;
    if constexpr (WritesInPlace<Out>) {
      out.write_in_place(kClassicLineRoom, [line, &targets](char* at) {
        return write_classic_line(line, targets, at);
      });
    } else {
      std::array<char, kClassicLineRoom> room;
      write_lines({room.data(), write_classic_line(line, targets, room.data())}, out);
    }
    return true;
  });
  return report_of(SourceForm::kClassic, columns);
}

// The line that includes the hardware registers' definitions, and the line that purges
// those of `purged`, if any, so that the names that the symbol file gives to other
// addresses can stand there. Not inline: written here, the lines cost the passes around
// them more than themselves (the loops that cut the listing into lines are compiled less
// well).
template <class Out>
[[gnu::noinline]] void write_hardware_include(Out& out,
                                              const std::vector<HardwareRegister>& purged) {
  out.write_line(kHardwareIncludeLine);
  if (purged.empty()) return;
  std::string line = "PURGE ";
  for (const HardwareRegister& hardware_register : purged) {
    if (&hardware_register != &purged.front()) line += ", ";
    line += hardware_register.name;
  }
  out.write_line(line);
}

// The line that says how the source links, where it needs "rgblink -w"; not inline, as
// the one above.
template <class Out>
[[gnu::noinline]] void write_full_wram0_line(Out& out) {
  out.write_line(kFullWram0Line);
}

template <class ReadLines, class Out>
ConversionReport convert_modern(ReadLines&& listing_lines, Out& out, const NamingOptions& naming) {
  // The modern form is written from the bytes; a byte-order mark is no part of them.
  const auto read_lines = without_byte_order_mark(listing_lines);
  const auto each_line = [&read_lines](auto&& visit) {
    read_lines([&visit](std::string_view line) {
      if (is_end_marker(line)) return false;
      visit(line);
      return true;
    });
  };
  const NameLookup lookup(naming.names, naming.hardware);
  AddressFacts facts(lookup.names(), naming.banks, naming.ram_names);
  // An output that learns the facts (a project's) reads the program's bytes from them.
  if (naming.code != CodeMode::kListed || requires { out.facts_known(facts); }) facts.keep_image();
  if (naming.code == CodeMode::kTraced) facts.will_trace();
  ColumnCheck columns;
  each_line([&facts, &columns](std::string_view line) { columns.take(line, facts.take(line)); });
  facts.finish();
  // The byte at $0147 that the listing shows, else the type given.
  const int listed_type = facts.listed_cartridge_type();
  const CartridgeType* type =
      listed_type >= 0 ? cartridge_type(static_cast<std::uint8_t>(listed_type))
                       : (naming.cartridge_type ? cartridge_type(*naming.cartridge_type) : nullptr);
  const BankController controller = type != nullptr ? type->controller : BankController::kUnknown;
  const bool traced = naming.code == CodeMode::kTraced ||
                      (naming.code == CodeMode::kChosen && facts.holds_whole_program());
  if (traced) facts.trace(controller, naming.marks);
  // An output that follows the listing's runs (a project's) learns them here.
  if constexpr (requires { out.facts_known(facts); }) out.facts_known(facts);
  ModernSource source(facts, naming.hardware, controller);
  // An output that writes several files (a project's) learns what each one's lines name.
  if constexpr (requires { out.names_written(facts); }) {
    source.note_names_by([&out](std::string_view line) { return out.names_of_section(line); });
  }
  if (needs_full_wram0(facts)) write_full_wram0_line(out);
  if (naming.hardware == HardwareNames::kInclude) write_hardware_include(out, lookup.purged());
  each_line([&source, &out](std::string_view line) { source.write(line, out); });
  source.finish(out, lookup.included());
  if constexpr (requires { out.names_written(facts); }) out.names_written(facts);
  ConversionReport report = report_of(SourceForm::kModern, columns);
  report.purged_registers = lookup.purged();
  report.traced_without_entry = traced && facts.tracer()->found_no_entry();
  return report;
}

}  // namespace listing_conversion_detail

template <class ReadLines, class Out>
ConversionReport convert_listing(ReadLines&& read_lines, SourceForm form, Out& out,
                                 const NamingOptions& naming) {
  // No default: a form that is not handled here fails to build.
  switch (form) {
    case SourceForm::kClassic:
      return listing_conversion_detail::convert_classic(read_lines, out);
    case SourceForm::kModern:
      return listing_conversion_detail::convert_modern(read_lines, out, naming);
  }
  return {};
}

}  // namespace talvex
