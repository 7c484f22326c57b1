// A program without banks (--bank 0, linked with rgblink -t) whose listing fills its
// 32 KB, or nearly, and lists code in RAM as well (a dumped 32 KB game with its OAM DMA
// routine in HRAM): the RAM code's LOAD sections go into the room that the listing
// leaves in $0000-$7FFF, where rgblink can place them there, and the conversion fails
// with a message that says why where it cannot. Never a source that does not link.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converted_source.h"
#include "debugger_listing.h"
#include "modern_assembly.h"
#include "rgbds.h"
#include "rom_placement.h"

namespace talvex::testing {
namespace {

// A stretch of $0000-$7FFF that the listing leaves out.
struct Gap {
  std::uint16_t start;
  std::uint16_t size;
};

struct RoomCase {
  const char* what;
  std::vector<Gap> gaps;
  std::vector<std::uint16_t> ram_runs;  // the sizes of runs of code listed in WRAM0
  bool links;
};

// The OAM DMA routine as games copy it to HRAM: ld a,$C0; ldh [$46],a; ld a,$28;
// dec a; jr nz,-3; ret.
const std::vector<std::vector<std::uint8_t>> kDmaRoutine = {
    {0x3E, 0xC0}, {0xE0, 0x46}, {0x3E, 0x28}, {0x3D}, {0x20, 0xFD}, {0xC9}};
constexpr std::uint16_t kDmaRoutineSize = 10;

DebuggerListing listing_of(const RoomCase& c) {
  DebuggerListing listing;
  std::uint32_t address = 0;
  for (const Gap& gap : c.gaps) {
    for (; address < gap.start; ++address)
      listing.add_instruction(static_cast<std::uint16_t>(address), {0x00});
    address += gap.size;
  }
  for (; address < 0x8000; ++address)
    listing.add_instruction(static_cast<std::uint16_t>(address), {0x00});
  std::uint16_t hram = 0xFF80;
  for (const std::vector<std::uint8_t>& bytes : kDmaRoutine) {
    listing.add_instruction(hram, bytes);
    hram = static_cast<std::uint16_t>(hram + bytes.size());
  }
  // Each run of WRAM code apart from the one before it.
  std::uint16_t wram = 0xC000;
  for (const std::uint16_t size : c.ram_runs) {
    for (std::uint16_t i = 0; i < size; ++i)
      listing.add_instruction(static_cast<std::uint16_t>(wram + i), {0x00});
    wram = static_cast<std::uint16_t>(wram + size + 0x10);
  }
  return listing;
}

class WithoutBanksTest : public ModernAssemblyTest {};

TEST_F(WithoutBanksTest, CodeListedInRamGoesWhereTheListingLeavesRoomOrTheConversionSaysWhy) {
  const std::vector<RoomCase> cases = {
      {"all 32 KB listed", {}, {}, false},
      {"a gap too small", {{0x0104, kDmaRoutineSize - 1}}, {}, false},
      {"a gap just large enough", {{0x0104, kDmaRoutineSize}}, {}, true},
      {"a gap at the end of $7FFF", {{0x8000 - 0x20, 0x20}}, {}, true},
      // rgblink places the largest first, each in the lowest gap that holds it: 10 and 6
      // bytes go into gaps of 12 and 8, though no gap holds them both.
      {"two sections across two gaps", {{0x0104, 12}, {0x2000, 8}}, {6}, true},
      // 10 bytes into the gap of 12, 6 into that of 11, and the last 6 find no gap, as
      // rgblink places them, though 23 bytes are free and another order would fit.
      {"largest first leaves the last without a gap", {{0x0104, 12}, {0x2000, 11}}, {6, 6}, false},
      // As many bytes free as the sections need, but no gap for the largest.
      {"enough bytes, no gap large enough", {{0x0104, 8}, {0x2000, 8}}, {6}, false},
  };
  for (const RoomCase& c : cases) {
    const DebuggerListing listing = listing_of(c);
    const Conversion conversion =
        convert_listing(folder_, listing.text(), {"--dialect", "modern", "--bank", "0"});
    if (!c.links) {
      EXPECT_FALSE(conversion.ok) << c.what;
      EXPECT_NE(conversion.messages.find("No room in ROM for the "), std::string::npos)
          << c.what << ": " << conversion.messages;
      EXPECT_EQ(conversion.source, "") << c.what;
      continue;
    }
    ASSERT_TRUE(conversion.ok) << c.what << ": " << conversion.messages;
    const LinkedRom linked =
        assemble_and_link(rgbds_, folder_.path(), conversion.source, {}, {"-t"});
    ASSERT_TRUE(linked.ok) << c.what << ": " << linked.messages;
    std::vector<std::string> problems;
    const std::vector<Placement> placements = placements_of(conversion.source, linked, problems);
    for (const std::string& problem : problems) ADD_FAILURE() << c.what << ": " << problem;
    for (const std::string& message : misplaced_lines(listing.lines(), placements, linked)) {
      ADD_FAILURE() << c.what << ": " << message;
    }
    EXPECT_EQ(linked.rom.size(), 0x8000U) << c.what;
  }
}

}  // namespace
}  // namespace talvex::testing
