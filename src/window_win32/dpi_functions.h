#pragma once

#include <windows.h>

namespace talvex {

// The per-monitor scaling calls of Windows 10 version 1607, looked up as the program
// runs rather than imported, so that talvex.exe starts on older Windows too: there the
// window is laid out at the system's pixels per inch, as the calls of old give them.

// The pixels per inch of the monitor `window` is on; the system's where that is not known.
[[nodiscard]] unsigned dpi_of_window(HWND window);

// The system's fonts and sizes of windows' frames, `metrics`, at `dpi` where it can give
// them so, else at its own pixels per inch.
void get_nonclient_metrics(NONCLIENTMETRICSW& metrics, unsigned dpi);

// Grows the client area `rect` to the frame of a window of `style` and `ex_style`, with
// a menu bar when `menu`, at `dpi` where the system can reckon so.
void adjust_window_rect(RECT& rect, DWORD style, bool menu, DWORD ex_style, unsigned dpi);

}  // namespace talvex
