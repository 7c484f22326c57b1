#pragma once

#include <QString>

namespace talvex {

// The title of the application, the caption of its error reports: the name of the
// program's file without its folder and without everything from its first dot on, with
// every letter after the first in lower case ("/opt/bin/TALVEX.bin" gives "Talvex").
[[nodiscard]] QString application_title(const QString& program_file);

}  // namespace talvex
