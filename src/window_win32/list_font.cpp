#include "list_font.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace talvex {

std::wstring_view list_font_name(const std::function<bool(std::wstring_view)>& installed) {
  constexpr std::wstring_view kFirstChoice = L"Consolas";
  return installed(kFirstChoice) ? kFirstChoice : L"Courier New";
}

bool font_installed(std::wstring_view name) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  const std::size_t length = std::min(name.size(), std::size(wanted.lfFaceName) - 1);
  std::copy_n(name.begin(), length, wanted.lfFaceName);
  HDC screen = ::GetDC(nullptr);
  bool found = false;
  // Called once for each face of that family, or never when there is none.
  ::EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found_flag) -> int {
        *reinterpret_cast<bool*>(found_flag) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace talvex
