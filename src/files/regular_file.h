#pragma once

#include <string>

#include "files/file_descriptor.h"

namespace talvex {

// Opens `file_name` for reading if it is a regular file, the one kind of file whose
// read ends by itself. A named pipe, a device, a folder or a socket is "Cannot open file
// <file_name>", as a file that is missing or cannot be read is, and the call never waits:
// not for a pipe's writer, nor for a device. The descriptor keeps O_NONBLOCK, so that
// a read of a regular file that would wait for data fails with EAGAIN at once.
[[nodiscard]] FileDescriptor open_regular_file(const std::string& file_name);

}  // namespace talvex
