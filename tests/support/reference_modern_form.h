#pragma once

#include <string>
#include <vector>

#include "converter/address_names.h"

namespace talvex::testing {

// What the modern form takes besides the listing: the names that a symbol file gives
// (none when null) and the ROM bank of code at $4000-$7FFF.
struct ReferenceNaming {
  const AddressNames* names = nullptr;
  unsigned bank = 1;
};

// The modern form of a listing's lines, written plainly from their bytes: each
// instruction decoded from its opcode's bit fields (no table of opcodes), runs and
// their copies found first, labels and definitions then asked of them by address. The
// lines are those that the file holds (a line "end" stops the conversion here).
std::vector<std::string> reference_modern_lines(const std::vector<std::string>& lines,
                                                const ReferenceNaming& naming);

}  // namespace talvex::testing
