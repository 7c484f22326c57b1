#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

FileDescriptor open_regular_file(const std::string& file_name) {
  struct stat info {};
  // Turned away unopened where the name already tells: opening a pipe wakes a writer
  // waiting for its reader, and opening a device may do something of its own.
  if (::stat(file_name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    throw Error(cannot_open_message(file_name));
  // The name may stand for a pipe by now: an open that must not wait returns at once
  // even without a writer, and what it opened is looked at once more.
  FileDescriptor file(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw Error(cannot_open_message(file_name));
  }
  // O_NONBLOCK stays: a regular file whose read would wait (/proc/kmsg, say) then
  // answers EAGAIN instead of holding the reader.
  return file;
}

}  // namespace talvex
