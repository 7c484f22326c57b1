#include "reliability/fixed_dialogs.h"

namespace talvex::testing {

std::optional<QString> FixedDialogs::ask_open_file_name(QWidget*, const QString&) {
  if (before_open_answer) before_open_answer();
  return open_answer;
}

std::optional<QString> FixedDialogs::ask_save_file_name(QWidget*, const QString&,
                                                        const QStringList&) {
  return save_answer;
}

void FixedDialogs::show_error(QWidget*, const QString& caption, const QString& text) {
  ++errors_shown;
  last_error_caption = caption;
  last_error_text = text;
}

}  // namespace talvex::testing
