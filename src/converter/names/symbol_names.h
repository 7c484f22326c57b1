#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/names/address_names.h"
#include "converter/names/block_marks.h"
#include "converter/names/ram_names.h"
#include "converter/program/rom_banks.h"

namespace talvex {

// The names of a symbol file that apply to a listing.
struct SymbolNames {
  // The name of each address that the source uses (for labels, branches and memory
  // operands), RAM included.
  AddressNames names;
  // Every name in RAM, with its bank: each of them is declared.
  RamNames ram_names;
  // Names that apply but that RGBDS could not take as a label (among them those that
  // rgblink writes with "\u" escapes), or that the modern form makes for another address,
  // and so left out, with those that name another address already (a name stands once),
  // and the line of the first of them.
  std::size_t skipped_names = 0;
  std::size_t first_skipped_line = 0;
  // Lines of a single field, ignored, and the first of them.
  std::size_t one_field_lines = 0;
  std::size_t first_one_field_line = 0;
  // The block marks of the file, of every bank.
  BlockMarks marks;
};

// The names in `text`, the bytes of the symbol file `file_name` (see SymbolLine for the
// shapes of its lines), that `banks` says the listing holds, and every name in RAM, of
// whatever bank, and its block marks. Exported constants are values, not addresses, and
// names of the boot ROM are no cartridge's: read and left out. A line of another shape is
// "Malformed symbol file <file_name>, line <n>"; a NUL byte, a mark of an unknown kind,
// without a bank, past its bank's end or overlapping another are errors naming the line.
[[nodiscard]] SymbolNames read_symbol_names(std::string_view text, const RomBanks& banks,
                                            const std::string& file_name);

}  // namespace talvex
