#include "clipboard_text.h"

#include <cstring>

#include "window_core/windows_1251.h"

namespace talvex {

bool put_on_clipboard(HWND owner, std::string_view bytes) {
  const std::u16string text = windows_1251_text(bytes);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (memory == nullptr) return false;
  void* at = ::GlobalLock(memory);
  std::memcpy(at, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(owner)) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  // The clipboard owns the memory once it takes it.
  const bool taken = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!taken) ::GlobalFree(memory);
  ::CloseClipboard();
  return taken;
}

}  // namespace talvex
