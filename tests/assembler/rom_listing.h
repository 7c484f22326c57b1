#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger_listing.h"

namespace talvex::testing {

// Adds `bytes` at `origin` to `listing` as a debugger prints memory: data decoded as
// code, an instruction cut short by the bytes' end shown as "db".
void list_bytes(DebuggerListing& listing, std::uint16_t origin, const std::vector<std::uint8_t>& bytes);

// ROM bank `bank` of `rom` listed as a debugger prints it: bank 0 at $0000, every other
// bank at $4000, every byte on some line. Lines end in CR LF.
[[nodiscard]] std::string listed_rom_bank(const std::vector<std::uint8_t>& rom, unsigned bank);

}  // namespace talvex::testing
