#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugger_listing.h"
#include "rgbds.h"

namespace talvex::testing {

// A stretch of addresses that a source places, read from its SECTION and LOAD lines and
// from where rgblink put those sections: ROM code at its address, code that runs in RAM
// at the place in ROM of the floating section that LOADs it.
struct Placement {
  std::uint16_t start = 0;
  std::size_t size = 0;
  std::string type;  // of the address: ROM0, ROMX, WRAM0, HRAM, ...
  unsigned bank = 0;
  bool in_rom = false;
  std::size_t rom_offset = 0;  // where `start`'s byte is in the ROM file
  std::string declared;        // the source line, for messages
};

// The placements of `source`, in its order. A section or LOAD block that the map lacks
// is an error in `problems`.
std::vector<Placement> placements_of(std::string_view source, const LinkedRom& linked,
                                     std::vector<std::string>& problems);

// Checks every line of the listing that shows bytes: in listing order, each must fall in
// a placement (the same one as the line before it or a later one) and its bytes must
// stand at that place in the ROM. Gives one message a wrong line, and the placement of
// every line that shows bytes (nullptr where it found none).
std::vector<std::string> misplaced_lines(const std::vector<ListedLine>& lines,
                                         const std::vector<Placement>& placements,
                                         const LinkedRom& linked,
                                         std::vector<const Placement*>* found = nullptr);

// The bytes that the sections in ROM hold together.
std::size_t rom_bytes_used(const LinkedRom& linked);

// The bytes that the lines show together.
std::size_t listed_bytes(const std::vector<ListedLine>& lines);

}  // namespace talvex::testing
