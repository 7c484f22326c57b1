#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvex::testing {

// The source of a whole Game Boy program for RGBDS 1.0, made up from a seed as a
// disassembly project would hold it: 64 ROM banks of 16 KB (bank 0 at $0000, banks
// 1-63 at $4000), each a section that the program fills to its last byte, so that the
// ROM holds 1 MB and no byte of it is the linker's padding. Every bank holds routines
// (calls, jumps, "jr" to local labels such as ".loop", memory operands naming the RAM
// variables) and data blocks (db, dw, strings, pointers), some with a second name at
// their address and some with a name in the middle of their bytes. RAM variables are
// labels with ds in WRAM0, WRAMX and SRAM (several banks of each banked region), HRAM
// and VRAM; numeric constants are exported. The same seed gives the same source.
class GeneratedProgram {
 public:
  static constexpr unsigned kRomBanks = 64;
  static constexpr std::size_t kBankSize = 0x4000;
  static constexpr std::size_t kRomSize = kRomBanks * kBankSize;

  explicit GeneratedProgram(std::uint32_t seed);

  [[nodiscard]] const std::string& source() const noexcept { return source_; }

 private:
  std::string source_;
};

}  // namespace talvex::testing
