#pragma once

#include <cstdint>
#include <string>

namespace talvex::testing {

// The source of a Game Boy program for RGBDS 1.0 whose code and data stand side by side
// as a real game's do, made up from a seed: a cartridge header (MBC5), rst and interrupt
// vectors, routines in ROM0 and in 7 ROMX banks reached by far calls after a bank switch
// (a store to the bank register, or an rst that makes it), jump tables of both idioms
// (the words after an rst whose routine pops them; "ld hl,Table" ... "jp hl") whose
// handlers only the table reaches, a routine in each bank that nothing calls, a routine
// copied to HRAM and run there, pointer tables, strings and tile data. Every section
// is either code alone ("code_...", instructions from its first byte to its last) or
// data alone ("data_..."), so that a map file tells one from the other.
class TracedProgram {
 public:
  static constexpr unsigned kRomBanks = 8;

  explicit TracedProgram(std::uint32_t seed);

  [[nodiscard]] const std::string& source() const noexcept { return source_; }

 private:
  std::string source_;
};

}  // namespace talvex::testing
