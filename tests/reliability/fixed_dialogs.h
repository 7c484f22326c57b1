#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "dialogs.h"

namespace talvex::testing {

// Answers every open dialog with one name and every save dialog with another and a file
// type, and keeps only the last error report, so that a thousand commands leave no
// trace in the test's own memory. `before_open_answer` runs after the user "chose" the
// name and before the window gets it, e.g. to remove the file in between.
class FixedDialogs final : public Dialogs {
 public:
  QString open_answer;
  QString save_answer;
  QString save_filter;  // empty: the type the dialog opens with
  std::function<void()> before_open_answer;

  int errors_shown = 0;
  QString last_error_caption;
  QString last_error_text;
  // Dialogs and boxes shown while the busy cursor was up.
  int shown_while_busy = 0;

  std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) override;
  std::optional<SaveAnswer> ask_save_file_name(QWidget* parent, const QString& proposed,
                                               const QStringList& filters) override;
  void show_about() override {}
  void show_error(QWidget* parent, const QString& caption, const QString& text) override;

 private:
  void note_cursor();
};

}  // namespace talvex::testing
