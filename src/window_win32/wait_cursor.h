#pragma once

#include <windows.h>

#include "window_core/busy_cursor.h"

namespace talvex {

// The hourglass while a command works. The command runs on the window's thread without
// handling messages, so the cursor set stays until it is set back.
class WaitCursor : public BusyCursor {
 public:
  void show_busy() override {
    busy_ = true;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  }
  void show_normal() override {
    busy_ = false;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  }
  // For WM_SETCURSOR: whether the hourglass is to be shown.
  [[nodiscard]] bool busy() const noexcept { return busy_; }

 private:
  bool busy_ = false;
};

}  // namespace talvex
