#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "window_core/dialogs.h"

namespace talvex {

// Room for the longest name the system takes, in the "\\?\" form.
inline constexpr std::size_t kNameRoom = 32768;

// The file types as the common dialogs take them: each text and pattern ended by a NUL,
// the whole ended by a second NUL.
[[nodiscard]] std::wstring filter_of(const std::vector<FileType>& file_types);

// The dialogs and boxes of Windows itself: the common file dialogs and message boxes,
// modal over the window given by set_owner(). They keep nothing between showings: the
// Save dialog opens with the file type the window core gives, that of the form chosen
// (which the type last chosen in Save chose).
class SystemDialogs : public Dialogs {
 public:
  void set_owner(HWND owner) noexcept { owner_ = owner; }

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<SymbolsAnswer> ask_symbols(const SymbolsQuestion& question) override;
  std::optional<ProjectAnswer> ask_project(const ProjectQuestion& question) override;
  void show_about() override;
  void show_warnings(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace talvex
