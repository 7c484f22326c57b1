#pragma once

#include <string>

#include "errors/error.h"

namespace talvex {

// A failure of the operating system while a file is created, read or written, with
// the code and message of the I/O error table: 2 "File not found", 3 "Invalid
// filename", 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of
// file", 101 "Disk full", 106 "Invalid numeric input", any other "I/O error %d".
class IoError : public Error {
 public:
  IoError(int code, const std::string& message) : Error(message), code_(code) {}
  [[nodiscard]] int code() const noexcept { return code_; }

 private:
  int code_;
};

// The message of an I/O error code.
[[nodiscard]] std::string io_error_message(int code);

// Which step of a file's life an operating system error came from: a missing folder
// means an invalid name only when the file is being created.
enum class FileStep { kCreate, kRead, kWrite, kClose };

// The I/O error for the errno value `error`. Errors without a code of their own are
// reported as "I/O error" with the errno value itself.
[[nodiscard]] IoError io_error_from_errno(int error, FileStep step);

// The I/O error of table code `code`, or, for 0, "I/O error" with the system's own
// error number `system_error`.
[[nodiscard]] IoError io_error_of(int code, int system_error);

#if defined(_WIN32)
// The I/O error for the Win32 error `error` (GetLastError()), by the same table: the
// same fault gives the same message on every system.
[[nodiscard]] IoError io_error_from_win32(unsigned long error, FileStep step);
#endif

}  // namespace talvex
