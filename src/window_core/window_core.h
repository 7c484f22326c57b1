#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "converter/source_form.h"
#include "files/symbol_file.h"
#include "converter/listing_conversion.h"
#include "window_core/busy_cursor.h"
#include "window_core/dialogs.h"
#include "window_core/line_list.h"

namespace talvex {

// The window without its toolkit: the commands of its menu and everything they keep,
// shared by every front end (the Qt window, the Win32 window), which only draws it.
//
// It holds the listing list (the listing as loaded, below it the end markers of the
// conversion runs) and the output list (its converted source in the form chosen, below
// it the end markers of the Saves), the names last confirmed in the file dialogs, the
// form chosen and that of the last Save, and the symbol file and ROM bank chosen. The
// lists are not copies of lines: the listing is held once, as its file's bytes; the
// classic rows are converted when they are read, the modern ones once, when the form is
// chosen, and held (HeldSource).
//
// Every command runs to its end before it returns; the front end calls it from its
// menu item and takes no other input meanwhile. Dialogs and boxes go through `dialogs`;
// while a command works past its dialog `busy` shows the busy cursor; every change of a
// list is told to its display. A failure ends the command where it arose, keeps what it
// did, and is shown by the error report.
class WindowCore {
 public:
  // `program_file` is the full name of the program's file, UTF-8: its title is the
  // caption of the error report. The arguments must outlive the core.
  WindowCore(Dialogs& dialogs, BusyCursor& busy, LineListDisplay& listing_display,
             LineListDisplay& output_display, std::string_view program_file);
  WindowCore(const WindowCore&) = delete;
  WindowCore& operator=(const WindowCore&) = delete;
  ~WindowCore();

  // File, Open: the open dialog, then the listing loaded in place of the one shown
  // (nothing loaded when cancelled), then the conversion run, then its warnings and
  // those of the symbol file kept, in every form.
  void open();
  // The Open of a listing named without the dialog (on the command line, or dropped on
  // the window): as if the user had confirmed `file_name` in it. A full name, UTF-8, as
  // the dialog gives: the error report names the file so.
  void open_file(const std::string& file_name);
  // File, Save: the save dialog, then the source written in the form of the file type
  // chosen, replacing a file of that name only once it is complete.
  void save();
  // File, Save as project...: the folder and the ROM asked, then the modern form of the
  // listing's file written there as a project, with the symbol file and bank in use and
  // the code as the form chosen tells it (the converter's choice when that is Classic).
  // The bank is given only when another than the default was typed: with a ROM the
  // banks are then found in it. Nothing written when the folder dialog is cancelled.
  void save_project();
  // File, Symbols…: the symbol file whose names the modern form uses, or none, and the
  // ROM bank of $4000-$7FFF. A file that cannot be read or is malformed, or a bank that
  // is none, is reported and changes nothing; a file read is followed by its warnings
  // (and, in the modern form, the new source's). Unless kept, both are forgotten when
  // another listing is loaded.
  void choose_symbols();
  // File, Form: the form the output list shows and Save writes, an index into
  // kFormChoices.
  void choose_form(std::size_t choice);
  [[nodiscard]] std::size_t form_choice() const noexcept { return form_choice_; }
  // The ROM banks in use, as typed, and whether they and the symbol file are kept.
  [[nodiscard]] const std::string& bank_text() const noexcept { return bank_text_; }
  [[nodiscard]] bool keeps_symbols() const noexcept { return keep_symbols_; }
  // Help, About.
  void about();

  [[nodiscard]] const LineList& listing_list() const noexcept;
  [[nodiscard]] const LineList& output_list() const noexcept;

  // The name last confirmed in the open dialog (empty before the first), proposed again.
  [[nodiscard]] const std::string& listing_file_name() const noexcept { return listing_name_; }
  // The name last confirmed in the save dialog, and the form of its file type.
  [[nodiscard]] const std::string& source_file_name() const noexcept { return source_name_; }
  [[nodiscard]] SourceForm source_form() const noexcept { return source_form_; }
  // The symbol file in use, empty for none.
  [[nodiscard]] const std::string& symbol_file_name() const noexcept { return symbol_name_; }
  // The folder last confirmed in Save as project..., proposed again.
  [[nodiscard]] const std::string& project_folder() const noexcept { return project_folder_; }

  // The file types of the save dialog, in its order: classic asm files, all files,
  // modern asm files.
  [[nodiscard]] static const std::vector<FileType>& save_file_types();
  // The file types of the ROM's dialog of Save as project....
  [[nodiscard]] static const std::vector<FileType>& rom_file_types();
  // The file types of the symbol file dialog.
  [[nodiscard]] static const std::vector<FileType>& symbol_file_types();

  // The ROM bank of the code at $4000-$7FFF until another is chosen.
  static constexpr std::string_view kDefaultBank = "1";

 private:
  struct Loaded;
  class ListingLines;
  class OutputLines;

  // Where every file dialog starts: beside the listing last opened, or in the working
  // folder before the first.
  [[nodiscard]] std::string dialog_folder() const;
  // Loads `file_name`, when given, then runs the conversion.
  void load_and_run(const std::string* file_name);
  // Runs `command` under the busy cursor; a failure is shown by the error report. Gives
  // whether it succeeded.
  bool run_command(const std::function<void()>& command);
  // The naming that Save and the output list use.
  [[nodiscard]] NamingOptions naming() const;
  // Converts the loaded listing anew in the form chosen, for the output list, while it
  // is told of the change: the modern form held whole, the classic one made row by row.
  void convert_shown(LinesChange change);
  // Shows in one box, if there are any, the symbol file's warnings where `symbol_file`
  // asks for them or the form chosen reads the file, then, where `conversion`, those of
  // the source in the form chosen.
  void show_warnings(bool symbol_file, bool conversion = true);
  // The warning box of `warnings`, one a paragraph; none when there are none.
  void show_warning_box(const std::vector<std::string>& warnings);
  void report_error(std::string_view message);

  Dialogs& dialogs_;
  BusyCursor& busy_;
  LineListDisplay& listing_display_;
  LineListDisplay& output_display_;
  std::string error_caption_;

  std::unique_ptr<Loaded> loaded_;
  // The end markers that each run appended to the listing list, below the listing's
  // lines, and that each Save appended to the output list, below the source. Kept on
  // purpose (tests OpenCommandTest.CancelledAfterALoadAddsAnEndMarkerAndKeepsTheLines,
  // SaveCommandTest.TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers).
  std::size_t listing_end_markers_ = 0;
  std::size_t output_end_markers_ = 0;
  std::unique_ptr<ListingLines> listing_lines_;
  std::unique_ptr<OutputLines> output_lines_;

  std::string listing_name_;
  std::string listing_folder_;  // of the listing last loaded
  std::string source_name_;
  SourceForm source_form_ = kDefaultForm;
  std::string symbol_name_;
  std::string project_folder_;
  std::string rom_name_;
  std::optional<SymbolNames> symbols_;
  std::string bank_text_{kDefaultBank};
  RomBanks banks_;
  bool keep_symbols_ = false;
  std::size_t form_choice_ = 0;
};

}  // namespace talvex
