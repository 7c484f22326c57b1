#include <windows.h>

#include "files/file_descriptor.h"

namespace talvex {

FileDescriptor::~FileDescriptor() {
  if (fd_ != kNoFile) ::CloseHandle(fd_);
}

int FileDescriptor::close_checked() noexcept {
  const NativeFile fd = fd_;
  fd_ = kNoFile;
  return ::CloseHandle(fd) ? 0 : static_cast<int>(::GetLastError());
}

}  // namespace talvex
