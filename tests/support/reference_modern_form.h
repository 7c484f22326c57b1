#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace talvex::testing {

// What the modern form takes besides the listing: the names that a symbol file offers for
// this bank, in the file's order, before any is chosen (the reference chooses them
// itself), the ROM bank of code at $4000-$7FFF, and whether the hardware registers'
// names (kHardwareRegisters, the default) are offered after the file's. Each name's place is its address, plus
// $10000 times the copy of $4000-$7FFF that it names (copy k is bank `bank` + k).
// `ram_banks` gives the bank that the file gives each name in RAM: with it, names in RAM
// are declared in RAM sections; without it (empty), they are not.
struct ReferenceNaming {
  std::vector<std::pair<unsigned, std::string>> names;
  unsigned bank = 1;
  std::map<std::string, unsigned> ram_banks;
  bool hardware_registers = true;
};

// The modern form of a listing's lines, written plainly from their bytes: each
// instruction decoded from its opcode's bit fields (no table of opcodes), runs and
// their copies found first, labels and definitions then asked of them by address. The
// lines are those that the file holds (a line "end" stops the conversion here).
std::vector<std::string> reference_modern_lines(const std::vector<std::string>& lines,
                                                const ReferenceNaming& naming);

}  // namespace talvex::testing
