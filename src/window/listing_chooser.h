#pragma once

#include <optional>
#include <string>

#include "window_core/dialogs.h"

namespace talvex {

// The user of a tool that drives the window without a person: confirms one listing in
// the open dialog, cancels every other dialog, and keeps the text of an error report
// instead of showing it.
class ListingChooser final : public Dialogs {
 public:
  explicit ListingChooser(std::string listing) : listing_(std::move(listing)) {}

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) override;
  std::optional<ProjectAnswer> ask_project(const ProjectQuestion& /*question*/) override {
    return std::nullopt;
  }
  void show_about() override {}
  void show_warnings(const std::string& /*caption*/, const std::string& /*text*/) override {}
  void show_error(const std::string& caption, const std::string& text) override;

  // The text of the last error report, if one was shown.
  [[nodiscard]] const std::optional<std::string>& error() const noexcept { return error_; }

 private:
  std::string listing_;
  std::optional<std::string> error_;
};

}  // namespace talvex
