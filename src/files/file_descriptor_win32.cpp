#include "files/file_descriptor.h"

#include <windows.h>

namespace talvex {

FileDescriptor::~FileDescriptor() {
  if (fd_ != kNoFile) ::CloseHandle(fd_);
}

}  // namespace talvex
