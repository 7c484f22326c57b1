// The memory map: which region holds each address, where its range ends, and what the
// source calls it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "converter/program/memory_map.h"

namespace talvex {
namespace {

struct MapCase {
  std::uint16_t address;
  Region region;
  std::uint32_t end;
  std::string_view type;
};

// The first and last address of every range.
TEST(MemoryMap, GivesTheRegionItsEndAndTypeOfEachAddress) {
  constexpr MapCase kCases[] = {
      {0x0000, Region::kRom0, 0x4000, "ROM0"},   {0x3FFF, Region::kRom0, 0x4000, "ROM0"},
      {0x4000, Region::kRomx, 0x8000, "ROMX"},   {0x7FFF, Region::kRomx, 0x8000, "ROMX"},
      {0x8000, Region::kVram, 0xA000, "VRAM"},   {0x9FFF, Region::kVram, 0xA000, "VRAM"},
      {0xA000, Region::kSram, 0xC000, "SRAM"},   {0xBFFF, Region::kSram, 0xC000, "SRAM"},
      {0xC000, Region::kWram0, 0xD000, "WRAM0"}, {0xCFFF, Region::kWram0, 0xD000, "WRAM0"},
      {0xD000, Region::kWramx, 0xE000, "WRAMX"}, {0xDFFF, Region::kWramx, 0xE000, "WRAMX"},
      {0xE000, Region::kNone, 0xFF80, ""},       {0xFF7F, Region::kNone, 0xFF80, ""},
      {0xFF80, Region::kHram, 0xFFFF, "HRAM"},   {0xFFFE, Region::kHram, 0xFFFF, "HRAM"},
      {0xFFFF, Region::kNone, 0x10000, ""},
  };
  for (const MapCase& c : kCases) {
    EXPECT_EQ(region_of(c.address), c.region) << std::hex << c.address;
    EXPECT_EQ(region_end(c.address), c.end) << std::hex << c.address;
    EXPECT_EQ(memory_range(c.address).type, c.type) << std::hex << c.address;
  }
}

TEST(MemoryMap, CoversEveryAddressOnceInAscendingRanges) {
  std::uint32_t next = 0;
  for (const MemoryRegion& range : kMemoryMap) {
    EXPECT_EQ(range.start, next) << range.type;
    EXPECT_LT(range.start, range.end) << range.type;
    next = range.end;
  }
  EXPECT_EQ(next, 0x10000U);
}

struct BankCase {
  Region region;
  unsigned first;
  unsigned last;
  bool ram;
};

TEST(MemoryMap, GivesTheBanksOfEachRegion) {
  constexpr BankCase kCases[] = {
      {Region::kRom0, 0, 0, false}, {Region::kRomx, 1, 511, false}, {Region::kVram, 0, 1, true},
      {Region::kSram, 0, 15, true}, {Region::kWram0, 0, 0, true},   {Region::kWramx, 1, 7, true},
      {Region::kHram, 0, 0, true},  {Region::kNone, 0, 0, false},
  };
  for (const BankCase& c : kCases) {
    const MemoryRegion& region = memory_region(c.region);
    EXPECT_EQ(region.region, c.region);
    EXPECT_EQ(region.first_bank, c.first) << region.type;
    EXPECT_EQ(region.last_bank, c.last) << region.type;
    EXPECT_EQ(region.banked(), c.first != c.last) << region.type;
    EXPECT_EQ(region.is_ram(), c.ram) << region.type;
    EXPECT_FALSE(region.has_bank(c.last + 1)) << region.type;
    EXPECT_FALSE(region.has_bank(c.first - 1)) << region.type;  // wraps past 0 too
  }
}

}  // namespace
}  // namespace talvex
