#pragma once

#include <string>
#include <vector>

#include "converter/program/address_facts.h"

namespace talvex {

// The RAM sections of the modern form: every name in RAM that no LOAD block holds (see
// AddressFacts::is_declared) declared as a disassembly project declares its variables,
//
//   SECTION "wram0_C000", WRAM0[$C000]
//   wCount:
//    ds   $02
//
// in one section a region's bank (`, BANK[B]` and "_B" after the address where the
// region has several), each name sized to the next named address or to where its
// section ends: the region's end or the first address that a LOAD block holds, which a
// RAM section may not overlap. Several names of one address all stand there, the one
// that memory operands use first, with "ds $00" between them. None when no RAM names
// are given.
[[nodiscard]] std::vector<std::string> ram_section_lines(const AddressFacts& facts);

}  // namespace talvex
