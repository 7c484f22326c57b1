#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace talvex::testing {

namespace {

std::optional<QString> next_answer(std::deque<std::optional<QString>>& answers,
                                   const char* dialog) {
  if (answers.empty()) {
    ADD_FAILURE() << "the " << dialog << " dialog was shown with no answer queued";
    return std::nullopt;
  }
  const bool confirmed = answers.front().has_value();
  const QString name = answers.front().value_or(QString());
  answers.pop_front();
  if (!confirmed) return std::nullopt;
  return name;
}

}  // namespace

std::optional<QString> ScriptedDialogs::ask_open_file_name(QWidget* /*parent*/,
                                                           const QString& proposed) {
  open_proposals.push_back(proposed);
  return next_answer(open_answers, "open");
}

std::optional<QString> ScriptedDialogs::ask_save_file_name(QWidget* /*parent*/,
                                                           const QString& proposed,
                                                           const QStringList& filters) {
  save_questions.push_back({proposed, filters});
  return next_answer(save_answers, "save");
}

void ScriptedDialogs::show_error(QWidget* /*parent*/, const QString& caption,
                                 const QString& text) {
  errors.push_back({caption, text});
}

}  // namespace talvex::testing
