#include "files/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace talvex {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close_checked() noexcept {
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is gone whatever close() answers; retrying could close another.
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace talvex
