// The commands of the Win32 window run from its menu, with scripted dialogs: what its
// lists show after Open, the bytes Save writes in each file type, and the errors of
// the files a user can pick on Windows, each shown in its box with the lists kept.

#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "errors/error_report.h"
#include "errors/messages.h"
#include "main_window.h"
#include "scripted_front_end.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::read_file;
using testing::ScriptedFrontEnd;
using testing::TempFolder;

constexpr char kProgram[] = "C:\\Program Files\\Talvex\\talvex.exe";

std::string example(const char* name) { return read_file(std::string(TALVEX_EXAMPLES "/") + name); }

// The lines of `bytes` ending in CR LF.
std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// What a list shows: the text it draws for each row, back as bytes (ASCII here).
std::vector<std::string> shown_rows(const LineListControl& list) {
  std::vector<std::string> rows;
  for (std::size_t row = 0; row < list.row_count(); ++row) {
    const std::wstring text = list.drawn_text(row);
    std::string line;
    for (const wchar_t character : text) line += static_cast<char>(character);
    rows.push_back(line);
  }
  return rows;
}

class Win32CommandsTest : public ::testing::Test {
 protected:
  Win32CommandsTest() {
    // The window's own cursor: no dialog or box may come up under the hourglass.
    dialogs.is_busy = [] { return ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT); };
  }

  void run(MainWindow::Item item) {
    ::SendMessageW(window.handle(), WM_COMMAND, static_cast<WPARAM>(item), 0);
  }
  void open(const std::string& file_name) {
    dialogs.open_answers.emplace_back(file_name);
    run(MainWindow::kOpen);
  }
  void save(const std::string& file_name, std::size_t file_type = 0) {
    dialogs.save_answers.emplace_back(SaveAnswer{file_name, file_type});
    run(MainWindow::kSave);
  }
  void open_sample() {
    open(folder.write("sample.lst", example("sample.lst")));
    ASSERT_TRUE(dialogs.errors.empty());
  }

  TempFolder folder;
  ScriptedFrontEnd dialogs;
  MainWindow window{::GetModuleHandleW(nullptr), dialogs, kProgram};
};

TEST_F(Win32CommandsTest, OpenShowsTheSampleOverItsSourceRowByRow) {
  open_sample();
  std::vector<std::string> listing = crlf_lines(example("sample.lst"));
  listing.emplace_back("end");  // the conversion run's end marker
  EXPECT_EQ(shown_rows(window.listing_control()), listing);
  EXPECT_EQ(shown_rows(window.output_control()), crlf_lines(example("sample.asm")));
}

TEST_F(Win32CommandsTest, SaveWritesTheGoldenSourceOfEachFileType) {
  open_sample();
  struct Case {
    std::size_t file_type;
    const char* golden;
  };
  // asm files, all files, asm files for RGBDS 1.0 and later.
  for (const Case& c : {Case{0, "sample.asm"}, Case{1, "sample.asm"}, Case{2, "sample.rgbds.asm"}}) {
    const std::string target = folder.file("saved" + std::to_string(c.file_type) + ".asm");
    save(target, c.file_type);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(read_file(target), example(c.golden)) << "file type " << c.file_type;
  }
  // The modern file type chose the modern form, which the output list shows, with the
  // end marker of its Save.
  std::vector<std::string> output = crlf_lines(example("sample.rgbds.asm"));
  output.emplace_back("end");
  EXPECT_EQ(shown_rows(window.output_control()), output);
}

// The Form items choose the form the output list shows, one checked at a time; a Save
// of another form's file type moves the check.
TEST_F(Win32CommandsTest, TheFormItemsChooseTheFormShown) {
  open_sample();
  HMENU forms = ::GetSubMenu(::GetSubMenu(::GetMenu(window.handle()), 0), 4);
  const auto checked = [forms] {
    std::vector<bool> items;
    for (int i = 0; i < ::GetMenuItemCount(forms); ++i) {
      const UINT state = ::GetMenuState(forms, static_cast<UINT>(i), MF_BYPOSITION);
      items.push_back((state & MF_CHECKED) != 0);
    }
    return items;
  };
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  run(MainWindow::form_item(1));
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shown_rows(window.output_control()), crlf_lines(example("sample.rgbds.asm")));
  save(folder.file("classic.asm"), 0);
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(read_file(folder.file("classic.asm")), example("sample.asm"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Win32CommandsTest, SymbolsNameTheModernSave) {
  open_sample();
  dialogs.symbol_answers.emplace_back(
      SymbolsAnswer{folder.write("sample.sym", example("sample.sym"))});
  run(MainWindow::kSymbols);
  const std::string target = folder.file("named.asm");
  save(target, 2);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(read_file(target), example("sample.named.rgbds.asm"));
}

// The symbol file's warnings, as talvex-convert writes them, come in the warnings box
// when Symbols... reads the file and when a listing is opened with it kept.
TEST_F(Win32CommandsTest, SymbolsAndOpenShowTheSymbolFilesWarnings) {
  open_sample();
  const std::string symbols = folder.write("names.sym", "Loose\n00:0150 Start\n00:0151 Start\n");
  const std::string warned =
      error_report_text(diagnostic_text(DiagnosticId::kOneFieldLines, {"1", symbols, "1"}, 1)) +
      "\n\n" + error_report_text(diagnostic_text(DiagnosticId::kLeftOutNames, {"1", "3"}, 1));
  dialogs.symbol_answers.emplace_back(SymbolsAnswer{symbols, "1", true});
  run(MainWindow::kSymbols);
  ASSERT_EQ(dialogs.warnings.size(), 1U);
  EXPECT_EQ(dialogs.warnings[0].text, warned);
  open(folder.file("sample.lst"));
  ASSERT_EQ(dialogs.warnings.size(), 2U);
  EXPECT_EQ(dialogs.warnings[1].text, warned);
  EXPECT_EQ(dialogs.warnings[1].caption, "talvex");
  EXPECT_TRUE(dialogs.errors.empty());
}

// Save as project... writes the project of the listing open into the folder chosen.
TEST_F(Win32CommandsTest, SaveAsProjectWritesTheProjectIntoTheFolderChosen) {
  open_sample();
  const std::string project = folder.file("project");
  dialogs.project_answers.emplace_back(ProjectAnswer{project, {}, false});
  run(MainWindow::kSaveProject);
  EXPECT_TRUE(dialogs.errors.empty());
  ASSERT_EQ(dialogs.project_questions.size(), 1U);
  EXPECT_FALSE(read_file(project + "\\bank_000.asm").empty());
  EXPECT_NE(read_file(project + "\\Makefile").find("sample.gb"), std::string::npos);
}

// Keys as the user presses them in a list: `key`, with the modifier keys `held` down.
void press(HWND list, WPARAM key, std::initializer_list<int> held) {
  BYTE keys[256]{};
  ::GetKeyboardState(keys);
  for (const int modifier : held) keys[modifier] = 0x80;
  ::SetKeyboardState(keys);
  ::SendMessageW(list, WM_KEYDOWN, key, 0);
  ::SendMessageW(list, WM_KEYUP, key, 0);
  for (const int modifier : held) keys[modifier] = 0;
  ::SetKeyboardState(keys);
}

std::wstring clipboard_text() {
  std::wstring copied;
  if (!::OpenClipboard(nullptr)) return L"(no clipboard)";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    copied = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return copied;
}

// Ctrl+C in a list copies its selected line whole, however long, as the list draws its
// characters; Shift with an arrow key selects a run of lines, which it copies one a line.
TEST_F(Win32CommandsTest, CtrlCCopiesTheSelectedLinesWhole) {
  const std::string long_line = "     0150 00           nop ; " + std::string(5000, 'x') + "\xC0";
  const std::string next = "     0151 00           nop";
  open(folder.write("long.lst", long_line + "\r\n" + next + "\r\n" + next + "\r\n"));
  HWND list = window.listing_control().handle();
  std::wstring first(long_line.begin(), long_line.end() - 1);
  first += L'\u0410';  // 0xC0 in Windows-1251
  const std::wstring second(next.begin(), next.end());

  window.listing_control().select_row(0);
  press(list, 'C', {VK_CONTROL});
  EXPECT_EQ(clipboard_text(), first);

  press(list, VK_DOWN, {VK_SHIFT});
  press(list, VK_DOWN, {VK_SHIFT});
  press(list, 'C', {VK_CONTROL});
  EXPECT_EQ(clipboard_text(), first + L"\r\n" + second + L"\r\n" + second);
}

TEST_F(Win32CommandsTest, BytesAreDrawnAsWindows1251) {
  open(folder.write("cyrillic.lst", "\xC0\xE0\xB9\x80\x98\r\n"));
  const std::wstring row = window.listing_control().drawn_text(0);
  EXPECT_EQ(row, (std::wstring{L'\u0410', L'\u0430', L'\u2116', L'\u0402', L'\u0098'}));
}

TEST_F(Win32CommandsTest, AListingDroppedOnTheWindowIsOpened) {
  const std::wstring name = std::filesystem::path(folder.write("dropped.lst", example("sample.lst"))).wstring();
  // What Explorer hands over: a DROPFILES header and the names, each ended by a NUL and
  // the whole by another.
  const std::size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(),
              name.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  ::SendMessageW(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(dialogs.open_questions.empty()) << "no dialog";
  EXPECT_EQ(shown_rows(window.output_control()), crlf_lines(example("sample.asm")));
}

// A file held open by another program that shares it with nobody.
class LockedFile {
 public:
  explicit LockedFile(const std::string& name)
      : handle_(::CreateFileW(std::filesystem::path(name).wstring().c_str(),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile() { ::CloseHandle(handle_); }
  [[nodiscard]] bool locked() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Each error case of a file a user can pick on Windows: the box, with the text and the
// caption of every error report, and both lists, their rows and the selection, as the
// failed command found them, the first and the last row selected too. A target file
// keeps its bytes.
TEST_F(Win32CommandsTest, EachFileErrorShowsItsBoxAndKeepsTheLists) {
  open_sample();
  const std::vector<std::string> listing = shown_rows(window.listing_control());
  const std::vector<std::string> output = shown_rows(window.output_control());

  const std::string missing = folder.file("missing.lst");
  const std::string locked = folder.write("locked.lst", example("sample.lst"));
  const std::string read_only = folder.write("read-only.asm", "old bytes");
  ::SetFileAttributesW(std::filesystem::path(read_only).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string locked_target = folder.write("locked.asm", "");
  const std::string missing_folder = folder.file("no such folder\\1.asm");
  const std::string a_folder = folder.path().string();
  const LockedFile lock(locked);
  const LockedFile target_lock(locked_target);
  ASSERT_TRUE(lock.locked() && target_lock.locked());

  struct Case {
    const char* what;
    bool save;
    std::string file_name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"missing listing", false, missing,
       "Cannot open file " + missing + " (there is no such file)"},
      {"folder as listing", false, a_folder, "Cannot open file " + a_folder + " (it is a folder)"},
      {"locked listing", false, locked,
       "Cannot open file " + locked + " (the system refused to read it)"},
      // The C++ library sees no file of that name.
      {"device as listing", false, "NUL", "Cannot open file NUL (there is no such file)"},
      {"read-only target", true, read_only,
       "File access denied: " + read_only + " (the system refused to write it)"},
      {"folder as target", true, a_folder, "File access denied: " + a_folder + " (it is a folder)"},
      {"locked target", true, locked_target,
       "File access denied: " + locked_target + " (the system refused to write it)"},
      {"target in a missing folder", true, missing_folder,
       "Invalid filename: " + missing_folder + " (the folder " + folder.file("no such folder") +
           " does not exist)"},
  };
  const int last_listing_row = static_cast<int>(window.listing_control().row_count()) - 1;
  const int last_output_row = static_cast<int>(window.output_control().row_count()) - 1;
  ASSERT_GT(last_output_row, 5);
  for (const auto& [listing_row, output_row] :
       {std::pair{0, 0}, std::pair{3, 5}, std::pair{last_listing_row, last_output_row}}) {
    window.listing_control().select_row(listing_row);
    window.output_control().select_row(output_row);
    ASSERT_EQ(window.listing_control().selected_row(), listing_row);
    ASSERT_EQ(window.output_control().selected_row(), output_row);
    for (const Case& c : cases) {
      SCOPED_TRACE("rows " + std::to_string(listing_row) + " and " + std::to_string(output_row));
      dialogs.errors.clear();
      if (c.save) {
        save(c.file_name);
      } else {
        open(c.file_name);
      }
      // The caption is the program's file name without ".exe", its first letter as it is.
      ASSERT_EQ(dialogs.errors.size(), 1u) << c.what;
      EXPECT_EQ(dialogs.errors[0].caption, "talvex") << c.what;
      EXPECT_EQ(dialogs.errors[0].text, c.text) << c.what;
      EXPECT_EQ(shown_rows(window.listing_control()), listing) << c.what;
      EXPECT_EQ(shown_rows(window.output_control()), output) << c.what;
      EXPECT_EQ(window.listing_control().selected_row(), listing_row) << c.what;
      EXPECT_EQ(window.output_control().selected_row(), output_row) << c.what;
    }
  }
  EXPECT_EQ(dialogs.shown_while_busy, 0);
  EXPECT_EQ(read_file(read_only), "old bytes");
  ::SetFileAttributesW(std::filesystem::path(read_only).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32CommandsTest, OpensAMillionLineListingAndDrawsItsLastLines) {
  constexpr std::size_t kLines = 1'000'000;
  std::string listing;
  listing.reserve(kLines * 40);
  char line[64];
  for (std::size_t i = 0; i < kLines; ++i) {
    // Every line a branch to its own address: a label line before each source line.
    const unsigned address = 0x150 + static_cast<unsigned>(i % 16000) * 2;
    std::snprintf(line, sizeof line, "     %04X 20 FA        jr   nz,%04X\r\n", address, address);
    listing += line;
  }
  const std::string name = folder.write("million.lst", listing);
  ::ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  const auto start = std::chrono::steady_clock::now();
  open(name);
  ::UpdateWindow(window.listing_control().handle());
  ::UpdateWindow(window.output_control().handle());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // For the record, not a check: the time from the command to both lists drawn.
  std::printf("Open of %zu lines, both lists drawn: %.3f s\n", kLines, took.count());
  EXPECT_TRUE(dialogs.errors.empty());
  ASSERT_EQ(window.listing_control().row_count(), kLines + 1);
  ASSERT_EQ(window.output_control().row_count(), 2 * kLines);
  const std::string last = listing.substr(listing.size() - 37, 35);
  EXPECT_EQ(window.listing_control().drawn_text(kLines - 1), std::wstring(last.begin(), last.end()));
  EXPECT_EQ(window.listing_control().drawn_text(kLines), L"end");
  const unsigned last_address = 0x150 + static_cast<unsigned>((kLines - 1) % 16000) * 2;
  std::snprintf(line, sizeof line, "L%04X:", last_address);
  EXPECT_EQ(window.output_control().drawn_text(2 * kLines - 2),
            std::wstring(line, line + std::strlen(line)));
}

TEST_F(Win32CommandsTest, ReturnAndEscInAListRunNoCommand) {
  open_sample();
  // What IsDialogMessage makes of Return and Esc in the window's message loop.
  ::SendMessageW(window.handle(), WM_COMMAND, IDOK, 0);
  ::SendMessageW(window.handle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(dialogs.open_questions.size(), 1u) << "only the Open of the sample asked";
  EXPECT_TRUE(dialogs.save_questions.empty());
  EXPECT_EQ(window.listing_control().row_count(), crlf_lines(example("sample.lst")).size() + 1);
}

TEST_F(Win32CommandsTest, CancelledOpenRunsTheConversionAndKeepsTheSelection) {
  open_sample();
  window.listing_control().select_row(2);
  dialogs.open_answers.emplace_back(std::nullopt);  // cancelled
  run(MainWindow::kOpen);
  EXPECT_TRUE(dialogs.errors.empty());
  const std::vector<std::string> rows = shown_rows(window.listing_control());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "end");
  EXPECT_EQ(rows.back(), "end");
  EXPECT_EQ(window.listing_control().selected_row(), 2);
}

}  // namespace
}  // namespace talvex
