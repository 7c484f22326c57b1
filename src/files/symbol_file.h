#pragma once

#include <cstddef>
#include <string>

#include "converter/address_names.h"

namespace talvex {

// The names of a symbol file, as the assembler's linker writes it and Game Boy debuggers
// read it beside a ROM: lines "BB:AAAA Name" (bank and address in hex, either case),
// blank lines and ";" comments, also after a name.
struct SymbolFile {
  AddressNames names;
  // Names that apply but that RGBDS could not take as a label, and so left out.
  std::size_t skipped_names = 0;
};

// Reads the names of `file_name` that apply to a listing whose code at $4000-$7FFF is
// ROM bank `bank`: those of bank 0 below $4000, of bank `bank` from $4000 to $7FFF, and of
// any bank elsewhere. A line of another shape is "Malformed symbol file <file_name>, line
// <n>"; a file that cannot be read is "Cannot open file <file_name>", as a listing is.
SymbolFile read_symbol_file(const std::string& file_name, unsigned bank);

}  // namespace talvex
