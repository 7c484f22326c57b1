#include "rom_listing.h"

#include <algorithm>

namespace talvex::testing {

void list_bytes(DebuggerListing& listing, std::uint16_t origin, const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::uint8_t opcode = bytes[at];
    const std::uint8_t second = at + 1 < bytes.size() ? bytes[at + 1] : 0;
    const std::size_t length = debugger_form(opcode, second).length;
    const std::size_t count = std::min(length, bytes.size() - at);
    const std::vector<std::uint8_t> shown(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
    const auto address = static_cast<std::uint16_t>(origin + at);
    if (count == length) {
      listing.add_instruction(address, shown);
    } else {
      std::string operands;
      for (const std::uint8_t byte : shown) {
        if (!operands.empty()) operands += ',';
        operands += hex2(byte);
      }
      listing.add(address, shown, "db", operands);
    }
    at += count;
  }
}

std::string listed_rom_bank(const std::vector<std::uint8_t>& rom, unsigned bank) {
  constexpr std::size_t kBankSize = 0x4000;
  const auto start = static_cast<std::ptrdiff_t>(std::size_t{bank} * kBankSize);
  DebuggerListing listing;
  list_bytes(listing, bank == 0 ? 0x0000 : 0x4000,
             std::vector<std::uint8_t>(rom.begin() + start, rom.begin() + start + static_cast<std::ptrdiff_t>(kBankSize)));
  return listing.text();
}

}  // namespace talvex::testing
