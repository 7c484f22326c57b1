#include "list_font.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace talvex {

namespace {

// Called once for each face of the family asked for, or never when there is none; a
// function of the system's calling convention, which a lambda is not on 32-bit Windows.
int CALLBACK note_found(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                        LPARAM found_flag) {
  *reinterpret_cast<bool*>(found_flag) = true;
  return 0;
}

}  // namespace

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
  ::EnumFontFamiliesExW(screen, &wanted, note_found, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace talvex
