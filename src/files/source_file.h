#pragma once

#include <string>

#include "converter/line_list.h"

namespace talvex {

// Saves the output list as the Save command does: creates `file_name` anew (see
// ReplacedFile), appends the end marker to `output`, then writes every line before the
// first end marker, each followed by CR LF, and nothing else. Failures are I/O errors;
// one in creating the file leaves `output` unchanged, and a failed Save leaves a file it
// could replace with its old bytes.
void save_source(const std::string& file_name, LineList& output);

// The same for an open descriptor, such as standard output, which stays open; every
// byte is handed to the system before this returns.
void write_source(int fd, LineList& output);

}  // namespace talvex
