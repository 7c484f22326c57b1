#include "window_core/application_title.h"

#include "window_core/dialog_folder.h"

namespace talvex {

std::string application_title(std::string_view program_file) {
  std::string_view name = program_file.substr(file_name_start(program_file));
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

}  // namespace talvex
