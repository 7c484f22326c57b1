#pragma once

#include <string>
#include <string_view>

namespace talvex {

// The title of the application, the caption of its error reports: the name of the
// program's file without its folder and without everything from its first dot on, with
// every letter after the first in lower case ("/opt/bin/TALVEX.bin" gives "Talvex").
// `program_file` is UTF-8; only the letters of ASCII have a case here.
[[nodiscard]] std::string application_title(std::string_view program_file);

}  // namespace talvex
