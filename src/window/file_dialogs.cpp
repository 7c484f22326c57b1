#include "file_dialogs.h"

#include "dialogs.h"

namespace talvex {

bool OpenDialog::execute() {
  std::optional<QString> chosen = dialogs_.ask_open_file_name(parent_, file_name_);
  if (!chosen) return false;
  file_name_ = std::move(*chosen);
  return true;
}

bool SaveDialog::execute() {
  file_name_ = kProposedName;
  std::optional<QString> chosen = dialogs_.ask_save_file_name(parent_, file_name_, kFilters);
  if (!chosen) return false;
  file_name_ = std::move(*chosen);
  return true;
}

}  // namespace talvex
