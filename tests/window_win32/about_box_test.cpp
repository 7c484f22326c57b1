// The About box of the Win32 window as Windows shows it.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_dialogs.h"

namespace talvex {
namespace {

// The text of the message box captioned `caption` once it is up (its static text has the
// id 0xFFFF), and the box closed by OK; empty if none comes within a minute (the box is
// then left to the test's end).
std::wstring read_and_close_box(const wchar_t* caption) {
  for (int i = 0; i < 600; ++i) {
    // Once it is up whole: found as it is made, it has no text yet.
    if (HWND box = ::FindWindowW(L"#32770", caption); box != nullptr && ::IsWindowVisible(box)) {
      wchar_t text[256]{};
      if (::GetDlgItemTextW(box, 0xFFFF, text, 256) > 0) {
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        return text;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(AboutBox, ShowsTheProgramAndItsVersion) {
  std::wstring text;
  std::thread reader([&text] { text = read_and_close_box(L"Information"); });
  // A quit left by a window of an earlier test would end the box at once.
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  SystemDialogs dialogs;
  dialogs.show_about();
  reader.join();
  const std::string version = TALVEX_VERSION;
  EXPECT_EQ(text, L"Talvex " + std::wstring(version.begin(), version.end()));
}

}  // namespace
}  // namespace talvex
