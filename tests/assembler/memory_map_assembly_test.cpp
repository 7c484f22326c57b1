// The memory map against RGBDS 1.0, which places the sections that the modern form
// declares: each region is, for rgbasm and rgblink, its section type over the same
// addresses, size and banks, and no type takes a section where the map has no region.

#include <gtest/gtest.h>

#include <string>

#include "converter/program/memory_map.h"
#include "debugger_listing.h"
#include "rgbds.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

// The banks that a cartridge's largest mapper (MBC5) selects, numbered from 0, where
// RGBDS itself takes more: 512 ROM banks of 16 KB (8 MB) and 16 RAM banks of 8 KB (128 KB).
unsigned cartridge_banks(Region region) {
  if (region == Region::kRomx) return 512;
  if (region == Region::kSram) return 16;
  return 0;
}

class MemoryMapAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }

  // Whether rgbasm and rgblink take a section of `type` at `address`, in `bank` when one
  // is given, holding `size` bytes.
  bool placed(std::string_view type, unsigned address, long bank, unsigned size) {
    std::string source = "SECTION \"s\", " + std::string(type) + "[$" + hex4(address) + "]";
    if (bank >= 0) source += ", BANK[" + std::to_string(bank) + "]";
    source += "\n ds " + std::to_string(size) + "\n";
    return assemble_and_link(rgbds_, folder_.path(), source).ok;
  }

  TempFolder folder_;
  Rgbds rgbds_;
};

TEST_F(MemoryMapAssemblyTest, EachRegionTakesSectionsFromItsFirstToItsLastAddressAndNoFurther) {
  std::size_t regions = 0;
  for (const MemoryRegion& region : kMemoryMap) {
    if (region.region == Region::kNone) continue;
    ++regions;
    const std::string_view type = region.type;
    const long bank = region.banked() ? static_cast<long>(region.first_bank) : -1;
    EXPECT_TRUE(placed(type, region.start, bank, 1)) << type << " at its first address";
    EXPECT_TRUE(placed(type, region.end - 1, bank, 1)) << type << " at its last address";
    if (region.start > 0) {
      EXPECT_FALSE(placed(type, region.start - 1, bank, 1)) << type << " before its first";
    }
    if (region.end <= 0xFFFF) {
      EXPECT_FALSE(placed(type, region.end, bank, 1)) << type << " past its last address";
    }
    EXPECT_TRUE(placed(type, region.start, bank, region.size())) << type << " filled";
    EXPECT_FALSE(placed(type, region.start, bank, region.size() + 1)) << type << " overfilled";
  }
  EXPECT_EQ(regions, 7U) << "ROM0, ROMX, VRAM, SRAM, WRAM0, WRAMX and HRAM";
}

TEST_F(MemoryMapAssemblyTest, EachRegionHasTheBanksThatRgbdsGivesItsType) {
  for (const MemoryRegion& region : kMemoryMap) {
    if (region.region == Region::kNone) continue;
    const std::string_view type = region.type;
    if (!region.banked()) {
      // A type of one bank takes no BANK at all.
      EXPECT_TRUE(placed(type, region.start, -1, 1)) << type;
      EXPECT_FALSE(placed(type, region.start, region.first_bank, 1)) << type << " with a bank";
      continue;
    }
    EXPECT_TRUE(placed(type, region.start, region.first_bank, 1)) << type << " first bank";
    EXPECT_TRUE(placed(type, region.start, region.last_bank, 1)) << type << " last bank";
    if (region.first_bank > 0) {
      EXPECT_FALSE(placed(type, region.start, region.first_bank - 1, 1)) << type << " bank before";
    }
    if (placed(type, region.start, region.last_bank + 1, 1)) {
      // RGBDS takes more banks here than a cartridge maps: the map keeps to the cartridge.
      EXPECT_EQ(region.last_bank + 1, cartridge_banks(region.region))
          << type << ": RGBDS takes bank " << region.last_bank + 1;
    }
  }
}

TEST_F(MemoryMapAssemblyTest, NoTypeTakesASectionWhereTheMapHasNoRegion) {
  for (const MemoryRegion& gap : kMemoryMap) {
    if (gap.region != Region::kNone) continue;
    for (const MemoryRegion& region : kMemoryMap) {
      if (region.region == Region::kNone) continue;
      const long bank = region.banked() ? static_cast<long>(region.first_bank) : -1;
      for (const unsigned address : {gap.start, gap.end - 1}) {
        EXPECT_FALSE(placed(region.type, address, bank, 1))
            << region.type << " at " << hex4(address);
      }
    }
  }
}

}  // namespace
}  // namespace talvex::testing
