#pragma once

#include <windows.h>

#include <cstddef>

#include "window_core/dialogs.h"

namespace talvex {

// The dialogs and boxes of Windows itself: the common file dialogs and message boxes,
// modal over the window given by set_owner(). The one thing kept between showings is
// the file type last chosen in Save, which the next Save offers first.
class SystemDialogs : public Dialogs {
 public:
  void set_owner(HWND owner) noexcept { owner_ = owner; }

  std::optional<std::string> ask_open_file_name(const FileQuestion& question) override;
  std::optional<SaveAnswer> ask_save_file_name(const FileQuestion& question) override;
  std::optional<std::string> ask_symbol_file_name(const FileQuestion& question) override;
  void show_about() override;
  void show_error(const std::string& caption, const std::string& text) override;

 private:
  HWND owner_ = nullptr;
  std::size_t save_type_ = 0;  // an index into the Save dialog's file types
};

}  // namespace talvex
