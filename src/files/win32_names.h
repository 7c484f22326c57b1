#pragma once

#include <string>
#include <string_view>

namespace talvex {

// File names and arguments are UTF-8 inside the program and UTF-16 at the Win32 calls.
[[nodiscard]] std::wstring utf16_of(std::string_view utf8);
[[nodiscard]] std::string utf8_of(std::wstring_view utf16);

// `name` with the folders that lead to it, as the system makes it (GetFullPathNameW):
// "\\server\share\x" stays a network name. Names in the forms "\\?\NAME" and "\\.\NAME"
// stay as they are.
[[nodiscard]] std::wstring full_path(const std::wstring& name);

// The name the Win32 file calls take for the UTF-8 `file_name`: full, and in the form
// "\\?\NAME" (network names "\\?\UNC\server\share\NAME") that lifts the limit of 260
// characters. Device names (NUL, CON) and names already in that form stay as they are.
[[nodiscard]] std::wstring system_name(const std::string& file_name);

// Whether the last part of `file_name` is one of the names that Windows keeps for its
// devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9), whatever its case, extension or folder:
// "aux.asm" is the serial port on every Windows before 11. A name in the device form
// "\\.\NAME" asks for a device and does not count.
[[nodiscard]] bool names_a_device(std::wstring_view file_name);

}  // namespace talvex
