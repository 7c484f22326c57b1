#pragma once

#include <string>
#include <string_view>

namespace talvex {

// The character that the byte `byte` stands for in Windows-1251, the character set of
// the window's fonts. Every byte has one: 0x98, unassigned there, shows as U+0098.
[[nodiscard]] char16_t windows_1251_character(unsigned char byte) noexcept;

// `line` for drawing, as UTF-16, one character per byte. The line itself stays bytes:
// this is only how a window draws it.
[[nodiscard]] std::u16string windows_1251_text(std::string_view line);

}  // namespace talvex
