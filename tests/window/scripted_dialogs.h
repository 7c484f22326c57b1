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
  std::deque<std::optional<QString>> save_answers;

  std::vector<QString> open_proposals;
  std::vector<SaveQuestion> save_questions;
  int abouts_shown = 0;
  std::vector<ErrorReport> errors;

  std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) override;
  std::optional<QString> ask_save_file_name(QWidget* parent, const QString& proposed,
                                            const QStringList& filters) override;
  void show_about() override { ++abouts_shown; }
  void show_error(QWidget* parent, const QString& caption, const QString& text) override;
};

}  // namespace talvex::testing
