#pragma once

#include <string>

#include "converter/listing_conversion.h"
#include "files/native_file.h"

namespace talvex {

// Reads the names of the symbol file `file_name` that apply to a listing whose copies of
// $4000-$7FFF are the ROM banks `banks`: any file that can be read to its end, a pipe or
// "/dev/fd/N" too (see read_symbol_names). One that cannot be opened is "Cannot open file
// <file_name>", as a listing is.
[[nodiscard]] SymbolNames read_symbol_file(const std::string& file_name, const RomBanks& banks);

// The same for the symbol file open in `file` (standard input, say), named `file_name`
// in messages.
[[nodiscard]] SymbolNames read_symbol_file(NativeFile file, const std::string& file_name,
                                           const RomBanks& banks);

}  // namespace talvex
