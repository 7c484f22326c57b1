#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvex {

// The largest ROM of a Game Boy program: 512 banks of 16 KB.
inline constexpr std::uint64_t kLargestRom = std::uint64_t{512} * 0x4000;

// Every byte of the file `file_name` (a program's ROM), read whole. One that cannot be
// opened or read, or is no regular file, is "Cannot open file <file_name>"; one larger
// than kLargestRom is no program's ROM, refused before it is read.
[[nodiscard]] std::vector<std::uint8_t> load_rom(const std::string& file_name);

}  // namespace talvex
