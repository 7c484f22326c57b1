#include "symbols_dialog.h"

#include <commdlg.h>

#include <string>

#include "dialog_template.h"
#include "files/win32_names.h"
#include "system_dialogs.h"

namespace talvex {

namespace {

constexpr wchar_t kBrowseTitle[] = L"Symbol file";
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kText = SS_LEFT | SS_NOPREFIX;

struct Exchange {
  const SymbolsQuestion& question;
  SymbolsAnswer answer;
};

std::wstring text_of(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring in_use_text(const SymbolsQuestion& question) {
  std::wstring text = utf16_of(kInUseCaption) + L' ';
  text += question.file.proposed.empty() ? utf16_of(kNoneInUse) : utf16_of(question.file.proposed);
  if (!question.listing.empty()) text += L" (for " + utf16_of(question.listing) + L")";
  return text;
}

// The common open dialog, titled apart from the listing's, for an existing file.
void browse(HWND dialog, const FileQuestion& question) {
  const std::wstring filter = filter_of(question.file_types);
  const std::wstring folder = utf16_of(question.folder);
  std::wstring name = text_of(dialog, kSymbolFileField);
  name.resize(kNameRoom, L'\0');
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = filter.c_str();
  open.nFilterIndex = 1;
  open.lpstrFile = name.data();
  open.nMaxFile = static_cast<DWORD>(name.size());
  open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  open.lpstrTitle = kBrowseTitle;
  open.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT | OFN_FILEMUSTEXIST;
  if (::GetOpenFileNameW(&open)) ::SetDlgItemTextW(dialog, kSymbolFileField, name.c_str());
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* exchange = reinterpret_cast<Exchange*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      ::SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      const auto& question = reinterpret_cast<const Exchange*>(lparam)->question;
      ::SetDlgItemTextW(dialog, kInUseText, in_use_text(question).c_str());
      ::SetDlgItemTextW(dialog, kSymbolFileField, utf16_of(question.file.proposed).c_str());
      ::SetDlgItemTextW(dialog, kBankField, utf16_of(question.bank).c_str());
      ::CheckDlgButton(dialog, kKeepBox, question.keep ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kBrowseButton) {
        browse(dialog, exchange->question.file);
        return TRUE;
      }
      if (id != IDOK && id != IDCANCEL && id != kNoSymbolFileButton) break;
      if (id != IDCANCEL) {
        exchange->answer.file_name =
            id == IDOK ? utf8_of(text_of(dialog, kSymbolFileField)) : std::string();
        exchange->answer.bank = utf8_of(text_of(dialog, kBankField));
        exchange->answer.keep = ::IsDlgButtonChecked(dialog, kKeepBox) == BST_CHECKED;
      }
      ::EndDialog(dialog, id);
      return TRUE;
    }
    default:
      break;
  }
  return FALSE;
}

DialogTemplate symbols_template() {
  DialogTemplate made(utf16_of(kSymbolsCaption), 280, 112);
  using Kind = DialogTemplate::Kind;
  made.add(Kind::kStatic, kInUseText, L"", kText, 7, 7, 266, 18);
  made.add(Kind::kStatic, 0xFFFF, L"Symbol file:", kText, 7, 32, 100, 8);
  made.add(Kind::kEdit, kSymbolFileField, L"", kField, 110, 30, 108, 14);
  made.add(Kind::kButton, kBrowseButton, L"Browse\u2026", BS_PUSHBUTTON | WS_TABSTOP, 222, 30, 51,
           14);
  made.add(Kind::kStatic, 0xFFFF, utf16_of(kBankCaption), kText, 7, 52, 100, 8);
  made.add(Kind::kEdit, kBankField, L"", kField, 110, 50, 60, 14);
  made.add(Kind::kButton, kKeepBox, utf16_of(kKeepCaption), BS_AUTOCHECKBOX | WS_TABSTOP, 7, 70,
           200, 10);
  made.add(Kind::kButton, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 72, 91, 50, 14);
  made.add(Kind::kButton, kNoSymbolFileButton, utf16_of(kNoSymbolFileCaption),
           BS_PUSHBUTTON | WS_TABSTOP, 126, 91, 90, 14);
  made.add(Kind::kButton, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 220, 91, 53, 14);
  return made;
}

}  // namespace

std::optional<SymbolsAnswer> ask_symbols_in_dialog(HWND owner, const SymbolsQuestion& question) {
  static const DialogTemplate kTemplate = symbols_template();
  Exchange exchange{question, {}};
  const INT_PTR result =
      ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), kTemplate.get(), owner, &procedure,
                                reinterpret_cast<LPARAM>(&exchange));
  if (result != IDOK && result != kNoSymbolFileButton) return std::nullopt;
  return exchange.answer;
}

}  // namespace talvex
