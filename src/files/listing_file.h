#pragma once

#include <string>

#include "converter/line_list.h"

namespace talvex {

// Loads the listing file `file_name` into `source` in place of its lines, as the Open
// command does: a line ends at CR LF, CR alone or LF alone (LF CR is two line ends), a
// last line needs no line end, and a NUL ends the whole text. A file that cannot be
// opened, a folder included, is "Cannot open file <file_name>" and leaves `source` as
// it was.
void load_listing(const std::string& file_name, LineList& source);

// Loads a listing from an open descriptor, such as standard input, which stays open.
// `file_name` names it in error messages.
void load_listing(int fd, const std::string& file_name, LineList& source);

}  // namespace talvex
