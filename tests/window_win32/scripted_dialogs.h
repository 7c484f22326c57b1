#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "window_core/dialogs.h"

namespace talvex::testing {

// Dialogs that answer from a script instead of a person, and note what they were asked
// and which boxes they showed. An answer not scripted is a cancel.
class ScriptedDialogs : public Dialogs {
 public:
  struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
    friend void PrintTo(const Box& box, std::ostream* out) {
      *out << '"' << box.caption << "\": \"" << box.text << '"';
    }
  };

  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<SaveAnswer>> save_answers;
  std::deque<std::optional<std::string>> symbol_answers;

  std::vector<FileQuestion> questions;
  std::vector<Box> boxes;  // the error reports shown, in order
  int about_boxes = 0;

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<std::string> ask_symbol_file_name(const FileQuestion& question) override;
  void show_about() override { ++about_boxes; }
  void show_error(const std::string& caption, const std::string& text) override {
    boxes.push_back({caption, text});
  }
};

}  // namespace talvex::testing
