#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "dialogs.h"

namespace talvex::testing {

// Answers the window's file dialogs from queues, as a user would, and records every
// dialog and box the window showed. A dialog shown with no answer queued fails the
// test and is taken as cancelled.
class ScriptedDialogs final : public Dialogs {
 public:
  struct SaveQuestion {
    QString proposed;
    QStringList filters;
  };
  struct ErrorReport {
    QString caption;
    QString text;
  };

  std::deque<std::optional<QString>> open_answers;
  std::deque<std::optional<SaveAnswer>> save_answers;

  std::vector<QString> open_proposals;
  std::vector<SaveQuestion> save_questions;
  int abouts_shown = 0;
  std::vector<ErrorReport> errors;
  // Dialogs and boxes that came up while the application showed the busy cursor, which
  // would leave the user waiting on a cursor that says to wait.
  int shown_while_busy = 0;

  std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) override;
  std::optional<SaveAnswer> ask_save_file_name(QWidget* parent, const QString& proposed,
                                               const QStringList& filters) override;
  void show_about() override;
  void show_error(QWidget* parent, const QString& caption, const QString& text) override;

 private:
  void note_cursor();
};

}  // namespace talvex::testing
