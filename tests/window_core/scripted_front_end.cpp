#include "scripted_front_end.h"

#include <gtest/gtest.h>

namespace talvex::testing {

namespace {

template <class Answer>
std::optional<Answer> next_answer(std::deque<std::optional<Answer>>& answers, const char* dialog) {
  if (answers.empty()) {
    ADD_FAILURE() << "the " << dialog << " dialog was shown with no answer queued";
    return std::nullopt;
  }
  std::optional<Answer> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

void ScriptedFrontEnd::Display::lines_changing() {
  if (changing) ++unpaired;
  changing = true;
  if (!front_end_.busy) ++changed_while_not_busy;
}

void ScriptedFrontEnd::Display::lines_changed(LinesChange change) {
  if (!changing) ++unpaired;
  changing = false;
  changes.push_back(change);
}

void ScriptedFrontEnd::note_shown() {
  if (is_busy()) ++shown_while_busy;
}

std::optional<std::string> ScriptedFrontEnd::ask_open_file_name(const FileQuestion& question) {
  note_shown();
  open_questions.push_back(question);
  return next_answer(open_answers, "open");
}

std::optional<SaveAnswer> ScriptedFrontEnd::ask_save_file_name(const FileQuestion& question) {
  note_shown();
  save_questions.push_back(question);
  return next_answer(save_answers, "save");
}

std::optional<SymbolsAnswer> ScriptedFrontEnd::ask_symbols(const SymbolsQuestion& question) {
  note_shown();
  symbol_questions.push_back(question);
  return next_answer(symbol_answers, "symbol file");
}

std::optional<ProjectAnswer> ScriptedFrontEnd::ask_project(const ProjectQuestion& question) {
  note_shown();
  project_questions.push_back(question);
  return next_answer(project_answers, "project");
}

void ScriptedFrontEnd::show_about() {
  note_shown();
  ++abouts_shown;
}

void ScriptedFrontEnd::show_warnings(const std::string& caption, const std::string& text) {
  note_shown();
  warnings.push_back({caption, text});
}

void ScriptedFrontEnd::show_error(const std::string& caption, const std::string& text) {
  note_shown();
  errors.push_back({caption, text});
}

void ScriptedFrontEnd::show_busy() {
  if (busy) ++busy_nested;
  busy = true;
}

void ScriptedFrontEnd::show_normal() {
  if (!busy) ++busy_nested;
  busy = false;
}

}  // namespace talvex::testing
