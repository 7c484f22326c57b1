#include "system_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "files/win32_names.h"
#include "symbols_dialog.h"

namespace talvex {

std::wstring filter_of(const std::vector<FileType>& file_types) {
  std::wstring filter;
  for (const FileType& type : file_types) {
    filter += utf16_of(type.text);
    filter += L'\0';
    filter += utf16_of(type.pattern);
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

namespace {

// A common file dialog asked `question`, with `flags`. Nothing is kept between showings:
// not the working folder (OFN_NOCHANGEDIR) and not the system's list of recent files.
struct FileDialog {
  FileDialog(HWND owner, const FileQuestion& question, DWORD flags)
      : folder(utf16_of(question.folder)), name(utf16_of(question.proposed)) {
    if (!question.file_types.empty()) filter = filter_of(question.file_types);
    name.resize(kNameRoom, L'\0');
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(question.file_type + 1);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_DONTADDTORECENT | OFN_NOTESTFILECREATE;
  }

  [[nodiscard]] std::string chosen() const { return utf8_of(name.c_str()); }

  std::wstring folder;
  std::wstring name;
  std::wstring filter;
  OPENFILENAMEW dialog{};
};

// Starts the folder dialog in the folder its `data` names.
int CALLBACK start_in_folder(HWND dialog, UINT message, LPARAM /*lparam*/, LPARAM data) {
  if (message == BFFM_INITIALIZED) ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

// The shell's folder dialog, started in `question.folder`; nothing when cancelled.
std::optional<std::string> ask_folder(HWND owner, const FileQuestion& question) {
  const std::wstring folder = utf16_of(question.folder);
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = L"Save as project...";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
  browse.lpfn = start_in_folder;
  browse.lParam = reinterpret_cast<LPARAM>(folder.c_str());
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return std::nullopt;
  std::wstring name(kNameRoom, L'\0');
  const bool named = ::SHGetPathFromIDListEx(chosen, name.data(), static_cast<DWORD>(name.size()),
                                             GPFIDL_DEFAULT) != FALSE;
  ::CoTaskMemFree(chosen);
  if (!named) return std::nullopt;
  return utf8_of(name.c_str());
}

}  // namespace

std::optional<std::string> SystemDialogs::ask_open_file_name(const FileQuestion& question) {
  // Any name is taken, also one of a file that does not exist: opening it reports that.
  FileDialog open(owner_, question, 0);
  if (!::GetOpenFileNameW(&open.dialog)) return std::nullopt;
  return open.chosen();
}

std::optional<SaveAnswer> SystemDialogs::ask_save_file_name(const FileQuestion& question) {
  // A name typed without an extension is used as typed (no lpstrDefExt); replacing a
  // file is asked first.
  FileDialog save(owner_, question, OFN_OVERWRITEPROMPT);
  if (!::GetSaveFileNameW(&save.dialog)) return std::nullopt;
  SaveAnswer answer;
  answer.file_name = save.chosen();
  answer.file_type = save.dialog.nFilterIndex == 0 ? 0 : save.dialog.nFilterIndex - 1;
  return answer;
}

std::optional<SymbolsAnswer> SystemDialogs::ask_symbols(const SymbolsQuestion& question) {
  return ask_symbols_in_dialog(owner_, question);
}

std::optional<ProjectAnswer> SystemDialogs::ask_project(const ProjectQuestion& question) {
  std::optional<std::string> folder = ask_folder(owner_, question.folder);
  if (!folder) return std::nullopt;
  ProjectAnswer answer{std::move(*folder), {}, false};
  FileDialog rom(owner_, question.rom, OFN_FILEMUSTEXIST);
  const std::wstring title = utf16_of(kProjectRomCaption);
  rom.dialog.lpstrTitle = title.c_str();
  if (::GetOpenFileNameW(&rom.dialog)) {
    answer.rom = rom.chosen();
    answer.rom_in_place = ::MessageBoxW(owner_, utf16_of(kCopyRomQuestion).c_str(), title.c_str(),
                                        MB_YESNO | MB_ICONQUESTION) == IDNO;
  }
  return answer;
}

void SystemDialogs::show_about() {
  // The program and its version. No owner: the box is centred on the screen;
  // task-modal, so the window takes no input.
  const std::wstring text = L"Talvex " + utf16_of(TALVEX_VERSION);
  ::MessageBoxW(nullptr, text.c_str(), utf16_of(kAboutCaption).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

void SystemDialogs::show_warnings(const std::string& caption, const std::string& text) {
  ::MessageBoxW(owner_, utf16_of(text).c_str(), utf16_of(caption).c_str(), MB_OK | MB_ICONWARNING);
}

void SystemDialogs::show_error(const std::string& caption, const std::string& text) {
  ::MessageBoxW(owner_, utf16_of(text).c_str(), utf16_of(caption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace talvex
