#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/address_names.h"
#include "converter/rom_banks.h"

namespace talvex {

// The names of a symbol file that apply to a listing.
struct SymbolNames {
  AddressNames names;
  // Names that apply but that RGBDS could not take as a label (among them those that
  // rgblink writes with "\u" escapes), or that the modern form makes for another address,
  // and so left out.
  std::size_t skipped_names = 0;
};

// The names in `text`, the bytes of the symbol file `file_name` (see SymbolLine for the
// shapes of its lines), that `banks` says the listing holds. Exported constants are
// values, not addresses: read and left out. A line of another shape is "Malformed symbol
// file <file_name>, line <n>".
[[nodiscard]] SymbolNames read_symbol_names(std::string_view text, const RomBanks& banks,
                                            const std::string& file_name);

}  // namespace talvex
