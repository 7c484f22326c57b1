#include "reliability/fixed_dialogs.h"

#include <QApplication>

namespace talvex::testing {

void FixedDialogs::note_cursor() {
  if (QApplication::overrideCursor() != nullptr) ++shown_while_busy;
}

std::optional<QString> FixedDialogs::ask_open_file_name(QWidget*, const QString&) {
  note_cursor();
  if (before_open_answer) before_open_answer();
  return open_answer;
}

std::optional<SaveAnswer> FixedDialogs::ask_save_file_name(QWidget*, const QString&,
                                                           const QStringList&) {
  note_cursor();
  return SaveAnswer(save_answer, save_filter);
}

void FixedDialogs::show_error(QWidget*, const QString& caption, const QString& text) {
  note_cursor();
  ++errors_shown;
  last_error_caption = caption;
  last_error_text = text;
}

}  // namespace talvex::testing
