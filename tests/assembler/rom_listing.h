#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvex::testing {

// ROM bank `bank` of `rom` listed as a debugger prints it: bank 0 at $0000, every other
// bank at $4000, every byte on some line, data decoded as code as the debugger does. An
// instruction cut short by the bank's end shows the bytes left as "db". Lines end in
// CR LF.
[[nodiscard]] std::string listed_rom_bank(const std::vector<std::uint8_t>& rom, unsigned bank);

}  // namespace talvex::testing
