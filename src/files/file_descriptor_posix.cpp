#include "files/file_descriptor.h"

#include <unistd.h>

namespace talvex {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace talvex
