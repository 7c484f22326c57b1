#pragma once

#include <string>

#include "converter/listing_lines.h"
#include "files/file_descriptor.h"

namespace talvex {

// Opens the listing file `file_name` for reading. One that cannot be opened, a folder
// included, is "Cannot open file <file_name>".
[[nodiscard]] FileDescriptor open_listing(const std::string& file_name);

// Everything left in `fd` up to its end or its first NUL, in one block: nothing after a
// NUL is ever part of a listing, so an endless device of zeros reads as empty. Running
// out of memory is "Unable to insert a line".
[[nodiscard]] ByteBuffer read_listing_text(NativeFile fd);

// Loads the bytes of the listing file `file_name` as the window's Open does: into one
// block in memory, as read_listing_text reads them. Anything but a regular file is
// "Cannot open file <file_name>", as a missing one is.
[[nodiscard]] ByteBuffer load_listing(const std::string& file_name);

// The same for the listing open in `file`, named `file_name`. A read that would wait
// (a descriptor opened with O_NONBLOCK) is "Cannot open file <file_name>" too.
[[nodiscard]] ByteBuffer load_listing(const FileDescriptor& file, const std::string& file_name);

}  // namespace talvex
