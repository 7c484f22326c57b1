#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "window_core/dialogs.h"

namespace talvex::testing {

// Answers every open dialog with one name and every save dialog with another and a file
// type, and keeps only the last error report, so that a thousand commands leave no
// trace in the test's own memory. `before_open_answer` runs after the user "chose" the
// name and before the window gets it, e.g. to remove the file in between.
class FixedDialogs final : public Dialogs {
 public:
  // The file types of the save dialog, by their place in it.
  static constexpr std::size_t kAsmFiles = 0;
  static constexpr std::size_t kModernAsmFiles = 2;

  std::string open_answer;
  std::string save_answer;
  std::size_t save_type = kAsmFiles;
  std::function<void()> before_open_answer;

  int errors_shown = 0;
  std::string last_error_caption;
  std::string last_error_text;
  // Dialogs and boxes shown while the busy cursor was up.
  int shown_while_busy = 0;

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) override;
  std::optional<ProjectAnswer> ask_project(const ProjectQuestion& /*question*/) override {
    return std::nullopt;
  }
  void show_about() override {}
  void show_warnings(const std::string& /*caption*/, const std::string& /*text*/) override {}
  void show_error(const std::string& caption, const std::string& text) override;

 private:
  void note_cursor();
};

}  // namespace talvex::testing
