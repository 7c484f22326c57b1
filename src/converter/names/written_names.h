#pragma once

#include <array>

#include "converter/names/bank_registers.h"
#include "converter/names/used_names.h"

namespace talvex {

// What the lines of one file of an output that writes several (a project) name, by
// address and copy: every label that an operand uses, and every label line that the file
// holds; and the bank registers that it stores to. Told by the modern writer as it
// writes, so that the output knows which names one file takes from another, and which
// need DEF lines, without reading the lines again.
struct WrittenNames {
  UsedNames used;
  UsedNames labelled;
  std::array<bool, kBankRegisters.size()> registers{};
};

}  // namespace talvex
