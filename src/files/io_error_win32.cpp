#include <windows.h>

#include "files/io_error.h"

namespace talvex {

IoError io_error_from_win32(unsigned long error, FileStep step) {
  int code = 0;
  std::optional<DiagnosticId> words;
  switch (error) {
    case ERROR_FILE_TOO_LARGE:
      words = DiagnosticId::kFileTooLarge;
      break;
    case ERROR_INVALID_HANDLE:
      words = step == FileStep::kRead ? DiagnosticId::kReadClosedStream
                                      : DiagnosticId::kWriteClosedStream;
      break;
    case ERROR_CANT_RESOLVE_FILENAME:
      words = DiagnosticId::kLinkLoop;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      words = DiagnosticId::kReaderWentAway;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      code = 101;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      code = 5;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      code = 4;
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      if (step == FileStep::kCreate) code = 3;
      break;
    default:
      break;
  }
  return io_error_of(code, static_cast<int>(error), words);
}

}  // namespace talvex
