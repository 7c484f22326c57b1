#pragma once

#include "files/native_file.h"

namespace talvex {

// Owns an open file and closes it when dropped, so a failing command still closes its
// file.
class FileDescriptor {
 public:
  explicit FileDescriptor(NativeFile fd) noexcept : fd_(fd) {}
  // Handed on by the function that opened it; the one moved from owns nothing.
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = kNoFile; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  [[nodiscard]] NativeFile get() const noexcept { return fd_; }

 private:
  NativeFile fd_;
};

}  // namespace talvex
