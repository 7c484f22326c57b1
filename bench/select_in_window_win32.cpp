// talvex-bench-select-win32: the Win32 window's Open of a listing and its selection
// changes there, timed to the painted lists, as the user meets them: Open, then in the
// source list Down (twice: the first selects the first row), PageDown, Ctrl+End, Up and
// a click on a row, then the Open of a second listing after the first. Prints one line per step, "STEP SECONDS", and the peak
// memory of the process ("peak-private-mb", "peak-working-set-mb").
//   talvex-bench-select-win32 LISTING SECOND_LISTING

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main_window.h"
#include "scripted_front_end.h"

namespace {

using Clock = std::chrono::steady_clock;

// Handles every message waiting, then paints both lists.
void settle(talvex::MainWindow& window) {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::UpdateWindow(window.listing_control().handle());
  ::UpdateWindow(window.output_control().handle());
}

template <typename Step>
void timed(talvex::MainWindow& window, const char* name, Step step) {
  const auto start = Clock::now();
  step();
  settle(window);
  std::printf("%s %.6f\n", name, std::chrono::duration<double>(Clock::now() - start).count());
  std::fflush(stdout);
}

void press(HWND list, WORD key, bool control = false) {
  BYTE state[256]{};
  ::GetKeyboardState(state);
  state[VK_CONTROL] = control ? 0x80 : 0;
  ::SetKeyboardState(state);
  ::SendMessageW(list, WM_KEYDOWN, key, 1);
  ::SendMessageW(list, WM_KEYUP, key, 0xC0000001);
  state[VK_CONTROL] = 0;
  ::SetKeyboardState(state);
}

std::string full_name(const char* name) {
  return std::filesystem::absolute(name).string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: talvex-bench-select-win32 LISTING SECOND_LISTING\n", stderr);
    return 2;
  }
  talvex::testing::ScriptedFrontEnd dialogs;
  dialogs.open_answers = {full_name(argv[1]), full_name(argv[2])};
  talvex::MainWindow window(::GetModuleHandleW(nullptr), dialogs, "talvex.exe");
  ::ShowWindow(window.handle(), SW_SHOWNORMAL);
  settle(window);
  HWND list = window.listing_control().handle();

  timed(window, "open", [&] { ::SendMessageW(window.handle(), WM_COMMAND, talvex::MainWindow::kOpen, 0); });
  if (!dialogs.errors.empty()) {
    std::fprintf(stderr, "talvex-bench-select-win32: %s\n", dialogs.errors.front().text.c_str());
    return 1;
  }
  ::SetFocus(list);
  timed(window, "first-down", [&] { press(list, VK_DOWN); });  // nothing selected before
  timed(window, "down", [&] { press(list, VK_DOWN); });
  timed(window, "page-down", [&] { press(list, VK_NEXT); });
  timed(window, "control-end", [&] { press(list, VK_END, true); });
  timed(window, "up", [&] { press(list, VK_UP); });
  timed(window, "click", [&] {
    RECT client{};
    ::GetClientRect(list, &client);
    const LPARAM at = MAKELPARAM(20, client.bottom / 3);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
  });
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  timed(window, "open-second", [&] { ::SendMessageW(window.handle(), WM_COMMAND, talvex::MainWindow::kOpen, 0); });
  std::printf("rows %zu\n", window.listing_control().row_count());
  std::printf("peak-private-mb %.1f\npeak-working-set-mb %.1f\n",
              static_cast<double>(memory.PeakPagefileUsage) / 1e6,
              static_cast<double>(memory.PeakWorkingSetSize) / 1e6);
  return 0;
}
