#pragma once

#include <unistd.h>

namespace talvex {

// Owns an open file descriptor and closes it when dropped, so a failing command still
// closes its file. close_checked() is for the end of a write, where a failed close
// loses data and must be reported.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  // Handed on by the function that opened it; the one moved from owns nothing.
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  [[nodiscard]] int get() const noexcept { return fd_; }

  // Closes now; returns the errno value of a failed close, or 0.
  int close_checked() noexcept;

 private:
  int fd_;
};

}  // namespace talvex
