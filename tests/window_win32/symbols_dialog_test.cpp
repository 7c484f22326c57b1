// The Symbols… dialog of the Win32 window, answered as a user would, by a timer in its
// own modal loop: its title, what it shows, and the answer of each of its buttons.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "files/win32_names.h"
#include "symbols_dialog.h"
#include "system_dialogs.h"

namespace talvex {
namespace {

// What the user does once the dialog is up; run once, from the dialog's own loop.
std::function<void(HWND)> g_user;

void CALLBACK act(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  HWND dialog = ::FindWindowW(L"#32770", L"Symbols");
  if (dialog == nullptr || !g_user) return;
  ::KillTimer(nullptr, timer);
  const auto user = std::move(g_user);
  g_user = nullptr;
  user(dialog);
}

std::wstring text_of(HWND dialog, int id) {
  wchar_t text[512]{};
  ::GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return text;
}

TEST(Win32SymbolsDialogTest, ShowsWhatIsInUseAndAnswersEachButton) {
  struct Case {
    const char* name;
    int button;
    std::optional<SymbolsAnswer> answer;
  };
  const Case cases[] = {
      {"OK", IDOK, SymbolsAnswer{"C:\\games\\new.sym", "2,7", true}},
      {"No symbol file", kNoSymbolFileButton, SymbolsAnswer{"", "2,7", true}},
      {"Cancel", IDCANCEL, std::nullopt},
  };
  const SymbolsQuestion question{
      {"C:\\games", "C:\\games\\old.sym", {}}, "C:\\games\\game.lst", "1", false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring shown;
    std::wstring proposed;
    std::wstring bank;
    bool keep = true;
    g_user = [&](HWND dialog) {
      shown = text_of(dialog, kInUseText);
      proposed = text_of(dialog, kSymbolFileField);
      bank = text_of(dialog, kBankField);
      keep = ::IsDlgButtonChecked(dialog, kKeepBox) == BST_CHECKED;
      ::SetDlgItemTextW(dialog, kSymbolFileField, L"C:\\games\\new.sym");
      ::SetDlgItemTextW(dialog, kBankField, L"2,7");
      ::CheckDlgButton(dialog, kKeepBox, BST_CHECKED);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, c.button)));
    };
    ::SetTimer(nullptr, 0, 20, &act);
    // A quit left by a window of an earlier test would end the dialog at once.
    MSG left{};
    while (::PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }

    const std::optional<SymbolsAnswer> answer = SystemDialogs().ask_symbols(question);

    EXPECT_EQ(shown, L"In use: C:\\games\\old.sym (for C:\\games\\game.lst)");
    EXPECT_EQ(proposed, L"C:\\games\\old.sym");
    EXPECT_EQ(bank, L"1");
    EXPECT_FALSE(keep);
    ASSERT_EQ(answer.has_value(), c.answer.has_value());
    if (answer) {
      EXPECT_EQ(answer->file_name, c.answer->file_name);
      EXPECT_EQ(answer->bank, c.answer->bank);
      EXPECT_EQ(answer->keep, c.answer->keep);
    }
  }
}

}  // namespace
}  // namespace talvex
