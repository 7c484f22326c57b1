#pragma once

#include <windows.h>

#include <string_view>

namespace talvex {

// Puts `bytes` on the clipboard as text, each byte the character of Windows-1251 that a
// list draws for it, as `owner`'s. False when the clipboard could not be had.
bool put_on_clipboard(HWND owner, std::string_view bytes);

}  // namespace talvex
