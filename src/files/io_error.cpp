#include "files/io_error.h"

#include <cerrno>

namespace talvex {

std::string io_error_message(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

IoError IoError::named(std::string_view file_name) const {
  if (!words_) return *this;
  return {code_, diagnostic_text(*words_, {shown_file_name(file_name)}), words_};
}

IoError io_error_from_errno(int error, FileStep step) {
  int code = 0;
  std::optional<DiagnosticId> words;
  switch (error) {
    case EFBIG:
      words = DiagnosticId::kFileTooLarge;
      break;
    case EBADF:
      words = step == FileStep::kRead ? DiagnosticId::kReadClosedStream
                                      : DiagnosticId::kWriteClosedStream;
      break;
    case ELOOP:
      words = DiagnosticId::kLinkLoop;
      break;
    case EPIPE:
      words = DiagnosticId::kReaderWentAway;
      break;
    case ENOSPC:
#if defined(EDQUOT)  // not in every C library (Windows')
    case EDQUOT:
#endif
      code = 101;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      code = 5;
      break;
    case EMFILE:
    case ENFILE:
      code = 4;
      break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      if (step == FileStep::kCreate) code = 3;
      break;
    default:
      break;
  }
  return io_error_of(code, error, words);
}

IoError io_error_of(int code, int system_error, std::optional<DiagnosticId> words) {
  // Until named, the words speak of "the file".
  if (words) return IoError(system_error, diagnostic_text(*words, {"the file"}), words);
  if (code == 0) return {system_error, "I/O error " + std::to_string(system_error)};
  return {code, io_error_message(code)};
}

}  // namespace talvex
