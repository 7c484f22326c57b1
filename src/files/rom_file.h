#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvex {

// Every byte of the file `file_name` (a program's ROM), read whole. One that cannot be
// opened or read, or is no regular file, is "Cannot open file <file_name>".
[[nodiscard]] std::vector<std::uint8_t> load_rom(const std::string& file_name);

}  // namespace talvex
