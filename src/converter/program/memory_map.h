#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace talvex {

// The regions of the Game Boy's address space that RGBDS places sections in.
enum class Region : std::uint8_t { kRom0, kRomx, kVram, kSram, kWram0, kWramx, kHram, kNone };

// One range of the memory map: where it starts and ends (its last address plus one), the
// banks it has, the section type RGBDS gives it and the prefix of the names of the
// sections that the modern form declares there. The no-region ranges have no type.
struct MemoryRegion {
  Region region;
  std::uint32_t start;
  std::uint32_t end;
  unsigned first_bank;
  unsigned last_bank;
  std::string_view type;
  std::string_view prefix;

  [[nodiscard]] constexpr std::uint32_t size() const noexcept { return end - start; }
  // Whether a section here names its bank: more than one exists.
  [[nodiscard]] constexpr bool banked() const noexcept { return last_bank > first_bank; }
  [[nodiscard]] constexpr bool has_bank(std::uint32_t bank) const noexcept {
    return bank >= first_bank && bank <= last_bank;
  }
  // Whether it is RAM: a symbol file's names here are declared, not listed code.
  [[nodiscard]] constexpr bool is_ram() const noexcept {
    return region != Region::kRom0 && region != Region::kRomx && region != Region::kNone;
  }
};

// The memory map, every address in one range, in ascending order. $E000-$FF7F (echo RAM,
// OAM, the hardware registers) and $FFFF (IE) are in no region: two ranges, so that a
// line that runs from $FF7F into HRAM is split there.
inline constexpr std::array<MemoryRegion, 9> kMemoryMap = {{
    {Region::kRom0, 0x0000, 0x4000, 0, 0, "ROM0", "rom0"},
    {Region::kRomx, 0x4000, 0x8000, 1, 511, "ROMX", "romx"},
    {Region::kVram, 0x8000, 0xA000, 0, 1, "VRAM", "vram"},
    {Region::kSram, 0xA000, 0xC000, 0, 15, "SRAM", "sram"},
    {Region::kWram0, 0xC000, 0xD000, 0, 0, "WRAM0", "wram0"},
    {Region::kWramx, 0xD000, 0xE000, 1, 7, "WRAMX", "wramx"},
    {Region::kNone, 0xE000, 0xFF80, 0, 0, "", ""},
    {Region::kHram, 0xFF80, 0xFFFF, 0, 0, "HRAM", "hram"},
    {Region::kNone, 0xFFFF, 0x10000, 0, 0, "", ""},
}};

// The range of the map that holds `address`. Run once a run, not once a line.
[[nodiscard]] constexpr const MemoryRegion& memory_range(std::uint16_t address) noexcept {
  for (const MemoryRegion& range : kMemoryMap) {
    if (address < range.end) return range;
  }
  return kMemoryMap.back();
}

// The first range of `region` (the only one, for every region but kNone).
[[nodiscard]] constexpr const MemoryRegion& memory_region(Region region) noexcept {
  for (const MemoryRegion& range : kMemoryMap) {
    if (range.region == region) return range;
  }
  return kMemoryMap.back();
}

[[nodiscard]] constexpr Region region_of(std::uint16_t address) noexcept {
  return memory_range(address).region;
}

// Where the range that holds `address` ends: its last address plus one. The no-region
// range $E000-$FF7F ends where HRAM starts, and $FFFF, the last address, ends at $10000.
[[nodiscard]] constexpr std::uint32_t region_end(std::uint16_t address) noexcept {
  return memory_range(address).end;
}

}  // namespace talvex
