/*
 * Each ask notes its question first, cancelled or not, then takes the front of its own queue, so
 * answers are queued in the order of the calls.
 */
#include "scripted_dialogs.h"

namespace talvex::testing {

namespace {

template <class Answer>
std::optional<Answer> next(std::deque<std::optional<Answer>>& answers) {
  if (answers.empty()) return std::nullopt;
  // Moved out before pop_front, which destroys the front element.
  std::optional<Answer> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> ScriptedDialogs::ask_open_file_name(const FileQuestion& question) {
  questions.push_back(question);
  return next(open_answers);
}

std::optional<SaveAnswer> ScriptedDialogs::ask_save_file_name(const FileQuestion& question) {
  questions.push_back(question);
  return next(save_answers);
}

std::optional<std::string> ScriptedDialogs::ask_symbol_file_name(const FileQuestion& question) {
  questions.push_back(question);
  return next(symbol_answers);
}

}  // namespace talvex::testing
