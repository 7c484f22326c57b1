#pragma once

#include <string>
#include <string_view>

namespace talvex {

// File names and arguments are UTF-8 inside the program and UTF-16 at the Win32 calls.
[[nodiscard]] std::wstring utf16_of(std::string_view utf8);
[[nodiscard]] std::string utf8_of(std::wstring_view utf16);

// The name the Win32 file calls take for the UTF-8 `file_name`: full, and in the form
// "\\?\NAME" that lifts the limit of 260 characters. Device names (NUL, CON) and
// names already in that form stay as they are.
[[nodiscard]] std::wstring system_name(const std::string& file_name);

}  // namespace talvex
