#include "project/listed_rom.h"

#include <algorithm>
#include <bit>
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
  if (last >= image_.size()) {
    const std::size_t size = (last / kRomBankSize + 1) * kRomBankSize;
    image_.resize(size);
    listed_.resize(size);
  }
  for (unsigned index = 0; index < part.count; ++index) {
    const std::size_t offset = part.rom_offset(index);
    const std::uint8_t byte = part.byte(index);
    if (!rom_.empty() && rom_[offset] != byte) {
      throw Error(listed_byte_differs_message(line, *part.bank, part.address + index, byte,
                                              rom_[offset]));
    }
    image_[offset] = byte;
    listed_[offset] = 1;
  }
}

void ListedRom::mark(std::size_t offset, std::span<const std::uint8_t> bytes) {
  const std::size_t end = offset + bytes.size();
  if (end > image_.size()) {
    const std::size_t size = (end + kRomBankSize - 1) / kRomBankSize * kRomBankSize;
    image_.resize(size);
    listed_.resize(size);
  }
  std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
  std::fill_n(listed_.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), 1);
}

bool ListedRom::holds_whole_program() const noexcept {
  // A ROM's size is a power of two from 32 KB on: rgbfix pads any other to the next.
  const std::size_t banks = image_.size() / kRomBankSize;
  return banks >= 2 && std::has_single_bit(banks) &&
         std::find(listed_.begin(), listed_.end(), 0) == listed_.end();
}

}  // namespace talvex
