#pragma once

#include <string>

#include "converter/line_list.h"

namespace talvex {

// Saves the output list as the Save command does: creates or empties `file_name`,
// appends the end marker to `output`, then writes every line before the first end
// marker, each followed by CR LF, and nothing else. Failures are I/O errors; one in
// creating the file leaves `output` unchanged.
void save_source(const std::string& file_name, LineList& output);

// The same for an open descriptor, such as standard output, which stays open; every
// byte is handed to the system before this returns.
void write_source(int fd, LineList& output);

}  // namespace talvex
