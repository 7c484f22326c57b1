#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

// A failure of the operating system while a file is created, read or written, with
// the code and message of the I/O error table: 2 "File not found", 3 "Invalid
// filename", 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of
// file", 101 "Disk full", 106 "Invalid numeric input", any other "I/O error %d". Some
// of those others are said in words that name the file (a size limit, a closed stream,
// a loop of links, a reader gone): named() puts the file's name in.
class IoError : public Error {
 public:
  IoError(int code, const std::string& message, std::optional<DiagnosticId> words = {})
      : Error(message), code_(code), words_(words) {}
  [[nodiscard]] int code() const noexcept { return code_; }
  // The same error about the file `file_name`: said in words, with its name.
  [[nodiscard]] IoError named(std::string_view file_name) const;
  // Whether the file written was a pipe whose reader went away.
  [[nodiscard]] bool reader_went_away() const noexcept {
    return words_ == DiagnosticId::kReaderWentAway;
  }

 private:
  int code_;
  std::optional<DiagnosticId> words_;
};

// What a message calls standard output and standard input.
inline constexpr std::string_view kStandardOutputName = "standard output";
inline constexpr std::string_view kStandardInputName = "standard input";

// The message of an I/O error code.
[[nodiscard]] std::string io_error_message(int code);

// Which step of a file's life an operating system error came from: a missing folder
// means an invalid name only when the file is being created.
enum class FileStep { kCreate, kRead, kWrite, kClose };

// The I/O error for the errno value `error`. Errors without a code of their own are
// reported as "I/O error" with the errno value itself.
[[nodiscard]] IoError io_error_from_errno(int error, FileStep step);

// The I/O error of table code `code`, or, for 0, "I/O error" with the system's own
// error number `system_error`, or the words `words` about an unnamed file.
[[nodiscard]] IoError io_error_of(int code, int system_error,
                                  std::optional<DiagnosticId> words = {});

#if defined(_WIN32)
// The I/O error for the Win32 error `error` (GetLastError()), by the same table: the
// same fault gives the same message on every system.
[[nodiscard]] IoError io_error_from_win32(unsigned long error, FileStep step);
#endif

}  // namespace talvex
