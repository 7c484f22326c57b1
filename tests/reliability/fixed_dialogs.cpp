#include "reliability/fixed_dialogs.h"

#include <QApplication>

namespace talvex::testing {

void FixedDialogs::note_cursor() {
  if (QApplication::overrideCursor() != nullptr) ++shown_while_busy;
}

std::optional<std::string> FixedDialogs::ask_open_file_name(const FileQuestion& /*question*/) {
  note_cursor();
  if (before_open_answer) before_open_answer();
  return open_answer;
}

std::optional<SaveAnswer> FixedDialogs::ask_save_file_name(const FileQuestion& /*question*/) {
  note_cursor();
  return SaveAnswer{save_answer, save_type};
}

std::optional<SymbolsAnswer> FixedDialogs::ask_symbols(const SymbolsQuestion& /*question*/) {
  note_cursor();
  return std::nullopt;
}

void FixedDialogs::show_error(const std::string& caption, const std::string& text) {
  note_cursor();
  ++errors_shown;
  last_error_caption = caption;
  last_error_text = text;
}

}  // namespace talvex::testing
