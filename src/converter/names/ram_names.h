#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "converter/program/memory_map.h"

namespace talvex {

// A name that a symbol file gives to an address in RAM, with its bank.
struct RamName {
  std::uint16_t address = 0;
  unsigned bank = 0;
  std::string name;
};

// The names of a symbol file in RAM (VRAM, SRAM, WRAM0, WRAMX, HRAM), each with its bank
// and all of one address, that the modern form declares as a disassembly project declares
// its variables. ROM names, with one name an address of a copy, are AddressNames'.
class RamNames {
 public:
  // Keeps `name` at `bank`:`address`, an address in RAM. A bank that the region lacks
  // is read as its first, but for bank 0 of $D000-$DFFF (see spans_wramx). A name
  // already kept is refused, as the source would define it twice. Gives whether it is
  // kept.
  bool add(std::uint32_t bank, std::uint16_t address, std::string_view name);

  // Whether WRAM0 spans $C000-$DFFF, as in a program linked with "rgblink -w" or "-d":
  // the file names $D000-$DFFF at bank 0 (and at no bank past 1, which such a program
  // lacks). Its names there, of banks 0 and 1, are then of WRAM0, bank 0; otherwise bank
  // 0 is read as WRAMX's first, 1.
  [[nodiscard]] bool spans_wramx() const noexcept { return wramx_bank_0_ && !wramx_past_1_; }

  [[nodiscard]] bool holds(const std::string& name) const { return taken_.contains(name); }
  [[nodiscard]] bool empty() const noexcept { return names_.empty(); }

  // Every name, in the order of the memory map, then of bank and address; the names of
  // one address in the order they were added. Where WRAM0 spans WRAMX, those of
  // $D000-$DFFF have bank 0.
  [[nodiscard]] std::vector<RamName> in_map_order() const;

 private:
  std::vector<RamName> names_;
  std::unordered_set<std::string> taken_;
  bool wramx_bank_0_ = false;
  bool wramx_past_1_ = false;
};

}  // namespace talvex
