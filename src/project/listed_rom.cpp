#include "project/listed_rom.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

ListedRom::ListedRom(std::span<const std::uint8_t> rom, std::string rom_name)
    : rom_(rom), rom_name_(std::move(rom_name)) {}

void ListedRom::take(const ListedPart& part, std::size_t line) {
  if (!part.bank) return;
  const std::size_t last = part.rom_offset(part.count - 1U);
  if (!rom_.empty() && last >= rom_.size()) {
    throw Error(bank_past_rom_message(rom_name_, rom_.size() / kRomBankSize,
                                      static_cast<unsigned>(last / kRomBankSize), line));
  }
  reach(last);
  for (unsigned index = 0; index < part.count; ++index) {
    const std::size_t offset = part.rom_offset(index);
    const std::uint8_t byte = part.byte(index);
    if (!rom_.empty() && rom_[offset] != byte) {
      throw Error(
          listed_byte_differs_message(line, *part.bank, part.address + index, byte, rom_[offset]));
    }
    image_[offset] = byte;
    listed_[offset] = 1;
  }
}

void ListedRom::reach(std::size_t offset) {
  if (offset < image_.size()) return;
  const std::size_t size = (offset / kRomBankSize + 1) * kRomBankSize;
  image_.resize(size);
  listed_.resize(size);
}

void ListedRom::take_image(const ProgramImage& image, const RomBanks& banks) {
  const auto take = [this](const ProgramImage::Slot* slot, std::uint16_t first, unsigned bank) {
    if (slot == nullptr) return;
    const std::size_t start = bank == 0 ? first : std::size_t{bank} * kRomBankSize;
    reach(start + kRomBankSize - 1);
    for (std::uint16_t index = 0; index < kRomBankSize; ++index) {
      const auto address = static_cast<std::uint16_t>(first + index);
      if (!slot->get(ProgramImage::kListed, address)) continue;
      image_[start + index] = slot->byte(address);
      listed_[start + index] = 1;
    }
  };
  take(image.slot(0x0000, 0), 0x0000, 0);
  if (banks.without_banks()) {
    // $4000-$7FFF is bank 0's too; a later copy has no place.
    take(image.slot(0x4000, 0), 0x4000, 0);
    return;
  }
  for (unsigned copy = 0; copy <= RomBanks::kLastBank; ++copy) {
    if (const std::optional<unsigned> bank = banks.bank_of_copy(copy)) {
      take(image.slot(0x4000, copy), 0x4000, *bank);
    }
  }
}

void ListedRom::mark(std::size_t offset, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  reach(offset + bytes.size() - 1);
  std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
  std::fill_n(listed_.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), 1);
}

bool ListedRom::holds_whole_program() const noexcept {
  // A ROM's size is a power of two from 32 KB on: rgbfix pads any other to the next.
  const std::size_t banks = image_.size() / kRomBankSize;
  return banks >= 2 && std::has_single_bit(banks) &&
         std::find(listed_.begin(), listed_.end(), 0) == listed_.end();
}

std::string rom_section_line(std::string_view prefix, std::size_t bank, std::size_t address) {
  const std::string name(prefix);
  char line[160];
  if (bank == 0) {
    std::snprintf(line, sizeof line, "SECTION \"%s_%04zX\", ROM0[$%04zX]\r\n", name.c_str(),
                  address, address);
  } else {
    std::snprintf(line, sizeof line, "SECTION \"%s_%03zu_%04zX\", ROMX[$%04zX], BANK[%zu]\r\n",
                  name.c_str(), bank, address, address, bank);
  }
  return line;
}

}  // namespace talvex
