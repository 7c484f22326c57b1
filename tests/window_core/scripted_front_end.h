#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_core/busy_cursor.h"
#include "window_core/dialogs.h"
#include "window_core/line_list.h"

namespace talvex::testing {

// A front end of the window core without a toolkit: answers the file dialogs from
// queues, as a user would, and records every dialog and box shown, the busy cursor and
// every change of a list. A dialog shown with no answer queued fails the test and is
// taken as cancelled.
class ScriptedFrontEnd final : public Dialogs, public BusyCursor {
 public:
  struct ErrorReport {
    std::string caption;
    std::string text;
  };
  // A shown list: the changes it was told of.
  class Display final : public LineListDisplay {
   public:
    explicit Display(const ScriptedFrontEnd& front_end) : front_end_(front_end) {}
    void lines_changing() override;
    void lines_changed(LinesChange change) override;

    std::vector<LinesChange> changes;
    bool changing = false;
    int changed_while_not_busy = 0;
    int unpaired = 0;  // changing() twice, or changed() without changing()

   private:
    const ScriptedFrontEnd& front_end_;
  };

  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<SaveAnswer>> save_answers;
  std::deque<std::optional<SymbolsAnswer>> symbol_answers;
  std::deque<std::optional<ProjectAnswer>> project_answers;

  std::vector<FileQuestion> open_questions;
  std::vector<FileQuestion> save_questions;
  std::vector<SymbolsQuestion> symbol_questions;
  std::vector<ProjectQuestion> project_questions;
  int abouts_shown = 0;
  std::vector<ErrorReport> errors;
  std::vector<ErrorReport> warnings;  // the warning boxes shown
  // Dialogs and boxes that came up under the busy cursor, which would leave the user
  // waiting on a cursor that says to wait.
  int shown_while_busy = 0;
  int busy_nested = 0;  // show_busy() while busy, or show_normal() while not
  bool busy = false;
  // Whether the busy cursor is up, where a dialog or box is noted: the flag above,
  // unless a front end's own cursor is to be asked.
  std::function<bool()> is_busy = [this] { return busy; };

  Display listing_display{*this};
  Display output_display{*this};

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) override;
  std::optional<ProjectAnswer> ask_project(const ProjectQuestion& question) override;
  void show_about() override;
  void show_warnings(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;
  void show_busy() override;
  void show_normal() override;

 private:
  void note_shown();
};

}  // namespace talvex::testing
