#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex {

// The texts of the About box: its caption and the address it gives for questions.
inline constexpr std::string_view kAboutCaption = "Information";
inline constexpr std::string_view kContactAddress = "talvex@example.org";

// The Symbols… dialog's title and texts.
inline constexpr std::string_view kSymbolsCaption = "Symbols";
inline constexpr std::string_view kNoSymbolFileCaption = "No symbol file";
inline constexpr std::string_view kBankCaption = "ROM bank of $4000-$7FFF:";
inline constexpr std::string_view kKeepCaption = "Keep for the next listing";
inline constexpr std::string_view kInUseCaption = "In use:";
inline constexpr std::string_view kNoneInUse = "none";

// A file type a file dialog offers: the text it shows ("asm files (*.asm)") and the
// pattern of the names it lists ("*.asm"; "*" for every file).
struct FileType {
  std::string text;
  std::string pattern;
};

// Where a file dialog starts and the name it proposes. Names are UTF-8; `folder` is a
// full name, `proposed` a full name or a bare one, or empty for none.
struct FileQuestion {
  std::string folder;
  std::string proposed;
  std::vector<FileType> file_types;  // empty: every file, no list of types
  std::size_t file_type = 0;         // the one chosen when the dialog opens
};

// What the Symbols… dialog asks: a symbol file (`file.proposed`, the one in use, empty
// for none), the ROM bank of $4000-$7FFF as "--bank" takes it, and whether both are kept
// when another listing is opened. The dialog shows the listing and the symbol file in use.
struct SymbolsQuestion {
  FileQuestion file;
  std::string listing;  // the listing shown, empty for none
  std::string bank;
  bool keep = false;
};

// The answer of the Symbols… dialog: the symbol file chosen (empty: none, as its button
// "No symbol file" says), the bank typed and the check box.
struct SymbolsAnswer {
  std::string file_name;
  std::string bank = "1";
  bool keep = false;
};

// The answer of a save dialog: the full name confirmed and the file type chosen, an
// index into the question's file_types.
struct SaveAnswer {
  std::string file_name;
  std::size_t file_type = 0;
};

// What Save as project... asks: the folder to write the project into (`folder.folder`
// where the dialog starts), then the program's ROM, optional, and whether the project
// copies it in or names it where it lies (`rom.folder` where its file dialog starts).
struct ProjectQuestion {
  FileQuestion folder;
  FileQuestion rom;
};

// The answer of Save as project...: the folder chosen, the ROM (empty: none, which the
// ROM's dialog gives when cancelled) and whether it is named in place instead of copied.
struct ProjectAnswer {
  std::string folder;
  std::string rom;
  bool rom_in_place = false;
};

// The caption of the question whether the ROM is copied into the project.
inline constexpr std::string_view kProjectRomCaption = "The program's ROM";
inline constexpr std::string_view kCopyRomQuestion =
    "Copy the ROM into the project as baserom.gb?\n\n"
    "Yes: the project holds its own copy. No: the project names the ROM where it lies.";

// Everything modal that the window shows: the file dialogs, the About box and the error
// report. The window core asks through this; every front end implements it with its
// toolkit's dialogs, and the tests with scripted answers.
//
// What a front end must do:
// - show each dialog or box modally, over the window, and return when the user closed it;
// - start a file dialog in `folder`, propose `proposed`, and offer `file_types` in their
//   order, the first chosen; remember nothing of its own between showings (no last
//   folder, no history, nothing stored on disk): the core says where to start;
// - give back full names, UTF-8; nothing (std::nullopt) when the user cancelled.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Open: shows every file and accepts any name, also that of a file that does not
  // exist (opening it then fails with the usual error report).
  virtual std::optional<std::string> ask_open_file_name(const FileQuestion& question) = 0;

  // Save: accepts the name of a file that does not exist yet, and asks before it lets
  // the user name one that exists.
  virtual std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) = 0;

  // Symbols…: the symbol file for the modern form, or none, and the ROM bank. The dialog
  // is titled kSymbolsCaption, shows the file in use, takes a file name, offers a button
  // "No symbol file" (an empty name), a field for the bank and the check box kKeepCaption.
  // Nothing means cancelled, which keeps the choice made before.
  virtual std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) = 0;

  // Save as project...: a folder dialog (nothing when cancelled), then an open dialog
  // titled kProjectRomCaption for the ROM (cancelled: none), then, with a ROM, the
  // question kCopyRomQuestion (Yes: copied, No: in place).
  virtual std::optional<ProjectAnswer> ask_project(const ProjectQuestion& question) = 0;

  // The About box: caption kAboutCaption, the information icon, the text kContactAddress
  // and one "OK" button that Enter and Esc both press. Centred on the screen.
  virtual void show_about() = 0;

  // The warnings of a command that succeeded: `caption`, the warning icon, `text` (one
  // warning a paragraph) and one "OK" button.
  virtual void show_warnings(const std::string& caption, const std::string& text) = 0;

  // The error report of a failed command: `caption` and `text` as given (the caption
  // whole, never cut: the box is wide enough for it), the stop icon and one "OK" button.
  virtual void show_error(const std::string& caption, const std::string& text) = 0;

 protected:
  Dialogs() = default;
  Dialogs(const Dialogs&) = default;
  Dialogs& operator=(const Dialogs&) = default;
};

}  // namespace talvex
