#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "window_core/dialogs.h"

namespace talvex {

// The dialogs and boxes as the user sees them, over the window set with set_window().
// Each is built by its own function, so a test can look at it without a person to close it.
class SystemDialogs final : public Dialogs {
 public:
  // The file dialogs store nothing: see keep_no_settings().
  SystemDialogs();

  void set_window(QWidget* window) noexcept { window_ = window; }

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) override;
  std::optional<ProjectAnswer> ask_project(const ProjectQuestion& question) override;
  void show_about() override;
  void show_warnings(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;

 private:
  QWidget* window_ = nullptr;
};

// Qt's file dialog writes the folder it last visited, and more, into the user's
// QtProject.conf when it goes, and starts the next one there. The program keeps no
// state: this points the settings of the user's scope where nothing can be written,
// for the whole process.
void keep_no_settings();

// The result of the symbol file dialog when the user chose "No symbol file".
inline constexpr int kNoSymbolFile = 2;

[[nodiscard]] std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent,
                                                                 const FileQuestion& question);
[[nodiscard]] std::unique_ptr<QFileDialog> make_save_file_dialog(QWidget* parent,
                                                                 const FileQuestion& question);
// An open dialog for an existing file titled kSymbolsCaption, with a button "No symbol
// file" that closes it with the result kNoSymbolFile, and below its file types the
// listing and the symbol file in use (label "inUse"), the ROM bank (line edit "bank")
// and the check box kKeepCaption ("keep").
[[nodiscard]] std::unique_ptr<QFileDialog> make_symbol_file_dialog(
    QWidget* parent, const SymbolsQuestion& question);
// Save as project...'s dialogs: one for an existing folder, one for an existing file
// titled kProjectRomCaption, and the question kCopyRomQuestion (Yes and No).
[[nodiscard]] std::unique_ptr<QFileDialog> make_project_folder_dialog(
    QWidget* parent, const FileQuestion& question);
[[nodiscard]] std::unique_ptr<QFileDialog> make_rom_file_dialog(QWidget* parent,
                                                                const FileQuestion& question);
[[nodiscard]] std::unique_ptr<QMessageBox> make_copy_rom_box(QWidget* parent);
// The answer that the symbol file dialog `dialog` gives on closing with `result`.
[[nodiscard]] std::optional<SymbolsAnswer> symbols_answer(QFileDialog& dialog, int result);
// Caption kAboutCaption, the information icon, the contact address and one "OK" button
// that both Enter and Esc press. It has no parent, so it opens centred on the screen.
[[nodiscard]] std::unique_ptr<QMessageBox> make_about_box();
// The stop icon and one "OK" button; wide enough for its caption, which a window
// manager would otherwise cut for a box as narrow as a short message.
// The warning icon, the text and one "OK" button.
[[nodiscard]] std::unique_ptr<QMessageBox> make_warning_box(QWidget* parent, const QString& caption,
                                                            const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& caption,
                                                          const QString& text);

}  // namespace talvex
