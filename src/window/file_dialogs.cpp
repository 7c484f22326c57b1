#include "file_dialogs.h"

#include "dialogs.h"

namespace talvex {

bool FileNameDialog::answer(const std::optional<QString>& chosen) {
  if (!chosen) return false;
  file_name_ = *chosen;
  return true;
}

bool OpenDialog::execute() { return answer(dialogs_.ask_open_file_name(parent_, file_name_)); }

bool SaveDialog::execute() {
  file_name_ = kProposedName;
  const std::optional<SaveAnswer> chosen =
      dialogs_.ask_save_file_name(parent_, file_name_, kFilters);
  if (!chosen) return false;
  // "all files" saves the default form, as the asm files do.
  source_form_ = source_form_of_file_type(chosen->filter.toStdString()).value_or(kDefaultForm);
  return answer(chosen->file_name);
}

}  // namespace talvex
