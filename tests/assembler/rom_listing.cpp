#include "rom_listing.h"

#include <algorithm>

#include "debugger_listing.h"

namespace talvex::testing {

std::string listed_rom_bank(const std::vector<std::uint8_t>& rom, unsigned bank) {
  constexpr std::size_t kBankSize = 0x4000;
  const std::size_t start = std::size_t{bank} * kBankSize;
  const std::uint32_t origin = bank == 0 ? 0x0000 : 0x4000;
  DebuggerListing listing;
  std::size_t at = 0;
  while (at < kBankSize) {
    const std::uint8_t opcode = rom[start + at];
    const std::uint8_t second = at + 1 < kBankSize ? rom[start + at + 1] : 0;
    const std::size_t length = debugger_form(opcode, second).length;
    const std::size_t count = std::min(length, kBankSize - at);
    const std::vector<std::uint8_t> bytes(rom.begin() + static_cast<std::ptrdiff_t>(start + at),
                                          rom.begin() +
                                              static_cast<std::ptrdiff_t>(start + at + count));
    const auto address = static_cast<std::uint16_t>(origin + at);
    if (count == length) {
      listing.add_instruction(address, bytes);
    } else {
      std::string operands;
      for (const std::uint8_t byte : bytes) {
        if (!operands.empty()) operands += ',';
        operands += hex2(byte);
      }
      listing.add(address, bytes, "db", operands);
    }
    at += count;
  }
  return listing.text();
}

}  // namespace talvex::testing
