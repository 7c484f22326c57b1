#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// Whether the RAM sections declare WRAM0 at $D000-$DFFF, which "rgblink -w" (or "-d")
// must link: the symbol file names it at bank 0 (RamNames::spans_wramx).
[[nodiscard]] bool needs_full_wram0(const AddressFacts& facts);

// The line that starts a source that needs_full_wram0.
inline constexpr std::string_view kFullWram0Line =
    "; Link with rgblink -w (or -d): WRAM0 spans $C000-$DFFF, as the symbol file names it";

// The variables that the RAM sections declare, by address: for each address of RAM
// inside a declared variable whose name memory operands use, that variable's address,
// so that an operand inside it is written as its name and the offset
// ("[wTable+$01]"). A variable reaches up to the next named address of its section or
// to the section's end, as its " ds" line says. Built once, a number an address.
class RamExtents {
 public:
  explicit RamExtents(const AddressFacts& facts);

  // The address of the variable that holds `address`, or nothing.
  [[nodiscard]] std::optional<std::uint16_t> variable_at(std::uint16_t address) const noexcept {
    if (starts_.empty()) return std::nullopt;
    const std::uint32_t start = starts_[address];
    if (start == kNone) return std::nullopt;
    return static_cast<std::uint16_t>(start);
  }

 private:
  static constexpr std::uint32_t kNone = 0x10000;
  // Empty when no variable is declared.
  std::vector<std::uint32_t> starts_;
};

}  // namespace talvex
