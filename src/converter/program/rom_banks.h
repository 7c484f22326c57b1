#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/program/memory_map.h"

namespace talvex {

// Which ROM bank each copy of the code listed at $4000-$7FFF is, the one place that
// decides it. A listing may show $4000-$7FFF several times (banks dumped one after
// another); copy 0 is the first bank given, copy 1 the second, and so on; copies past
// the banks given continue after the highest of them, so that "5" alone means 5, 6, 7, ….
// Bank 0 alone means a program without banks (32 KB, linked with "rgblink -t"):
// $4000-$7FFF is part of bank 0 and only its first copy has a place.
class RomBanks {
 public:
  // The highest ROM bank that a BANK[] attribute may name.
  static constexpr unsigned kLastBank = memory_region(Region::kRomx).last_bank;

  RomBanks() : RomBanks(1) {}
  // `first`, `first` + 1, …: what "--bank N" means. Not explicit: a bank is the common case.
  RomBanks(unsigned first) : RomBanks(std::vector<unsigned>{first}) {}  // NOLINT
  // `banks` is not empty, each at most kLastBank, none twice; 0 only alone.
  explicit RomBanks(std::vector<unsigned> banks);

  // The banks of "--bank": one number or a list joined by commas, in decimal; nothing when
  // it is of another shape or breaks a rule above.
  [[nodiscard]] static std::optional<RomBanks> from_text(std::string_view text);

  // Whether $4000-$7FFF is part of bank 0: no ROMX sections.
  [[nodiscard]] bool without_banks() const noexcept { return banks_.front() == 0; }

  // The bank of copy `copy` of $4000-$7FFF; nothing for a copy with no bank to go to.
  [[nodiscard]] std::optional<unsigned> bank_of_copy(unsigned copy) const noexcept;

  // The copy that a name of a symbol file at `bank`:`address` names, where the listing
  // holds it: bank 0 below $4000; the copy of `bank` at $4000-$7FFF; copy 0 of RAM and
  // the rest of the map, whatever their bank. Nothing for a name of a bank not listed.
  [[nodiscard]] std::optional<unsigned> copy_of_name(std::uint32_t bank,
                                                     std::uint16_t address) const noexcept;

 private:
  std::vector<unsigned> banks_;
  unsigned after_ = 0;  // the bank of the first copy past those given
};

}  // namespace talvex
