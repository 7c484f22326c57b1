#pragma once

#include <windows.h>

namespace talvex {

// Whether a console event ends the program, as the signals TERM, INT and HUP do
// elsewhere: Ctrl+C, Ctrl+Break, closing the console, logging off, shutting down.
[[nodiscard]] inline bool is_ending_event(DWORD event) noexcept {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return true;
    default:
      return false;
  }
}

}  // namespace talvex
