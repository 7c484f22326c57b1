#include "files/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/io_error.h"
#include "files/regular_file.h"

namespace talvex {

FileDescriptor open_listing(const std::string& file_name) {
  FileDescriptor file(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // A folder opens for reading on this system but is no listing.
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw Error(cannot_open_message(file_name));
  }
  return file;
}

ByteBuffer load_listing(const std::string& file_name) {
  // Only a regular file: a pipe or a device could keep the window waiting for ever.
  return load_listing(open_regular_file(file_name), file_name);
}

ByteBuffer load_listing(const FileDescriptor& file, const std::string& file_name) {
  try {
    return read_listing_text(file.get());
  } catch (const IoError& error) {
    if (error.code() == EAGAIN) throw Error(cannot_open_message(file_name));
    throw;
  }
}

}  // namespace talvex
