// The About box of the Win32 window as Windows shows it.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_dialogs.h"

namespace talvex {
namespace {

// The text of the static controls of `box` that show one (not its icon), in order.
std::wstring static_text_of(HWND box) {
  std::wstring text;
  ::EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        wchar_t class_name[16]{};
        wchar_t shown[256]{};
        if (::GetClassNameW(child, class_name, 16) != 0 &&
            ::lstrcmpiW(class_name, L"Static") == 0 && ::GetWindowTextW(child, shown, 256) > 0) {
          *reinterpret_cast<std::wstring*>(found) += shown;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// The text of the message box captioned `caption` once it is up , and the box closed by OK; empty if none comes within a minute.
std::wstring read_and_close_box(const wchar_t* caption) {
  for (int i = 0; i < 600; ++i) {
    // Another box of that caption may still be about (an earlier test's, on its way out),
    // and a box may be found before its text is in it: the one with a text is read.
    for (HWND box = ::FindWindowExW(nullptr, nullptr, L"#32770", caption); box != nullptr;
         box = ::FindWindowExW(nullptr, box, L"#32770", caption)) {
      const std::wstring text = static_text_of(box);
      if (text.empty()) continue;
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(AboutBox, ShowsTheProgramAndItsVersion) {
  std::wstring text;
  std::thread reader([&text] { text = read_and_close_box(L"Information"); });
  // A WM_QUIT that an earlier test left in this thread's queue would end the box at once.
  MSG left{};
  while (::PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE) != 0) {
  }
  SystemDialogs dialogs;
  dialogs.show_about();
  reader.join();
  const std::string version = TALVEX_VERSION;
  EXPECT_EQ(text, L"Talvex " + std::wstring(version.begin(), version.end()));
}

}  // namespace
}  // namespace talvex
