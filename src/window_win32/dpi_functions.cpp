#include "dpi_functions.h"

namespace talvex {

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using ParametersForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// The function `name` of user32.dll, or null where this Windows has none.
template <typename Function>
Function user32_function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  // FARPROC to the function's own type: the cast that GetProcAddress asks for.
  return user32 == nullptr ? nullptr
                           : reinterpret_cast<Function>(
                                 reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

}  // namespace

unsigned dpi_of_window(HWND window) {
  static const auto for_window = user32_function<DpiForWindow>("GetDpiForWindow");
  if (for_window != nullptr) {
    if (const UINT dpi = for_window(window); dpi != 0) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

void get_nonclient_metrics(NONCLIENTMETRICSW& metrics, unsigned dpi) {
  static const auto for_dpi = user32_function<ParametersForDpi>("SystemParametersInfoForDpi");
  metrics.cbSize = sizeof metrics;
  if (for_dpi != nullptr && for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return;
  }
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
}

void adjust_window_rect(RECT& rect, DWORD style, bool menu, DWORD ex_style, unsigned dpi) {
  static const auto for_dpi = user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
  if (for_dpi != nullptr && for_dpi(&rect, style, menu ? TRUE : FALSE, ex_style, dpi)) return;
  ::AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, ex_style);
}

}  // namespace talvex
