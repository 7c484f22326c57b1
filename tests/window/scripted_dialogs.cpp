/*
 * Each question checks the cursor, records what it was asked, then takes one answer off the front
 * of its own queue, so a test queues answers in the order the dialogs will come up.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace talvex::testing {

namespace {

template <class Answer>
std::optional<Answer> next_answer(std::deque<std::optional<Answer>>& answers, const char* dialog) {
  if (answers.empty()) {
    ADD_FAILURE() << "the " << dialog << " dialog was shown with no answer queued";
    return std::nullopt;
  }
  // A queued nullopt is a planned cancel: it is used up without failing the test, unlike an empty
  // queue.
  if (!answers.front()) {
    answers.pop_front();
    return std::nullopt;
  }
  // Copied first, since pop_front destroys the element that front refers to.
  const Answer answer = *answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

void ScriptedDialogs::note_cursor() {
  // Any override cursor counts, whatever its shape; the pointer is null when none is set.
  if (QApplication::overrideCursor() != nullptr) ++shown_while_busy;
}

std::optional<QString> ScriptedDialogs::ask_open_file_name(QWidget* /*parent*/,
                                                           const QString& proposed) {
  note_cursor();
  open_proposals.push_back(proposed);
  return next_answer(open_answers, "open");
}

std::optional<SaveAnswer> ScriptedDialogs::ask_save_file_name(QWidget* /*parent*/,
                                                              const QString& proposed,
                                                              const QStringList& filters) {
  note_cursor();
  save_questions.push_back({proposed, filters});
  return next_answer(save_answers, "save");
}

void ScriptedDialogs::show_about() {
  note_cursor();
  ++abouts_shown;
}

void ScriptedDialogs::show_error(QWidget* /*parent*/, const QString& caption, const QString& text) {
  // Returns at once, so the command carries on as if the user had closed the box.
  note_cursor();
  errors.push_back({caption, text});
}

}  // namespace talvex::testing
