// Listings of whole programs, as a debugger dumps them: $4000-$7FFF listed once for every
// bank, bank 0 listed full beside code that runs in RAM. The source assembles and links
// whatever the number of copies, and holds the listing's bytes where they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "converter/program/rom_banks.h"
#include "modern_assembly.h"

namespace talvex::testing {
namespace {

class FullDumpTest : public ModernAssemblyTest, public ::testing::WithParamInterface<unsigned> {};

// Past the 32nd copy every copy once shared the 32nd's section and label names.
TEST_P(FullDumpTest, EveryCopyOfBankedCodeHasNamesOfItsOwn) {
  const unsigned copies = GetParam();
  DebuggerListing listing;
  for (unsigned copy = 0; copy < copies; ++copy) {
    listing.add_instruction(0x4000, {0x18, 0xFE});
    listing.add_instruction(0x4002, {0xC3, 0x00, 0x40});
    listing.add_instruction(0x4005, {0xCD, 0x00, 0x40});
  }
  // Banks 1 to 511 take copies 0 to 510, every byte where the listing shows it; the 512th
  // copy has no bank to go to and is kept as bytes, which the linker places anywhere.
  const ModernAssembly assembly =
      copies <= RomBanks::kLastBank ? assemble_modern(listing) : link_modern(listing);
  ASSERT_TRUE(assembly.linked.ok) << assembly.linked.messages;
  const std::string& source = assembly.conversion.source;
  std::string last("_");
  last.append(std::to_string(copies - 1));
  std::string last_section("_4000");
  last_section.append(last).append("\"");
  // The last copy with a bank carries its label line; one kept as bytes names nothing,
  // and so its labels get no DEF line.
  const unsigned last_placed = std::min(copies, RomBanks::kLastBank) - 1;
  const std::string last_label = "L4000_" + std::to_string(last_placed) + ":\r\n";
  for (const std::string& named :
       {std::string("SECTION \"code_4000_32\", ROMX[$4000], BANK[33]"),
        std::string("L4000_32:\r\n jr   L4000_32"), last_section, last_label}) {
    EXPECT_NE(source.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(source.find("DEF L4000_"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Copies, FullDumpTest, ::testing::Values(33U, 64U, 512U));

class RomZeroRoomTest : public ModernAssemblyTest {};

// Bank 0 listed full leaves no room for the ROM that LOADs code listed in HRAM: that
// goes to a ROMX bank.
TEST_F(RomZeroRoomTest, CodeInRamIsLoadedFromRomxWhenBankZeroIsFull) {
  DebuggerListing listing;
  for (unsigned address = 0; address < 0x4000; address += 2) {
    listing.add_instruction(static_cast<std::uint16_t>(address), {0x3E, 0x01});
  }
  listing.add_instruction(0xFF80, {0x3E, 0xC0});
  listing.add_instruction(0xFF82, {0xE0, 0x46});
  listing.add_instruction(0xFF84, {0xC9});
  const ModernAssembly assembly = assemble_modern(listing);
  ASSERT_TRUE(assembly.linked.ok) << assembly.linked.messages;
  EXPECT_NE(assembly.conversion.source.find("SECTION \"code_FF80\", ROMX\r\nLOAD"),
            std::string::npos);
}

// With room in bank 0 the ROM that LOADs it stays there, as a small program's would.
TEST_F(RomZeroRoomTest, CodeInRamIsLoadedFromBankZeroWhileItHasRoom) {
  DebuggerListing listing;
  listing.add_instruction(0x0150, {0xCD, 0x80, 0xFF});
  listing.add_instruction(0xFF80, {0xC9});
  const ModernAssembly assembly = assemble_modern(listing);
  ASSERT_TRUE(assembly.linked.ok) << assembly.linked.messages;
  EXPECT_NE(assembly.conversion.source.find("SECTION \"code_FF80\", ROM0\r\nLOAD"),
            std::string::npos);
}

}  // namespace
}  // namespace talvex::testing
