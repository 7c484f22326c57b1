#include "files/file_descriptor.h"

#include <cerrno>

namespace talvex {

int FileDescriptor::close_checked() noexcept {
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is gone whatever close() answers; retrying could close another.
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace talvex
