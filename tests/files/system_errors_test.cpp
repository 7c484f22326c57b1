// The system's reasons for refusing a file, on each system, in the words of the I/O
// error table: every way of denying a file (a read-only file system or medium, a lock,
// permission bits) is "File access denied", every full disk "Disk full", whatever step of
// the file's life met it.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "errors/error_report.h"
#include "files/io_error.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace talvex {
namespace {

struct SystemError {
  const char* name;
  unsigned long error;
  const char* report;
};

const SystemError kSystemErrors[] = {
#if defined(_WIN32)
    {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, "File access denied."},
    {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, "File access denied."},
    {"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, "File access denied."},
    {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, "File access denied."},
    {"ERROR_DISK_FULL", ERROR_DISK_FULL, "Disk full."},
    {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, "Disk full."},
#else
    {"EACCES", EACCES, "File access denied."},
    {"EPERM", EPERM, "File access denied."},
    {"EROFS", EROFS, "File access denied."},
    {"EISDIR", EISDIR, "File access denied."},
    {"ETXTBSY", ETXTBSY, "File access denied."},
    {"ENOSPC", ENOSPC, "Disk full."},
    {"EDQUOT", EDQUOT, "Disk full."},
#endif
};

IoError error_of(unsigned long error, FileStep step) {
#if defined(_WIN32)
  return io_error_from_win32(error, step);
#else
  return io_error_from_errno(static_cast<int>(error), step);
#endif
}

TEST(SystemErrors, EachDenialAndFullDiskIsToldInTheTablesWordsAtEveryStep) {
  for (const SystemError& e : kSystemErrors) {
    for (const FileStep step :
         {FileStep::kCreate, FileStep::kRead, FileStep::kWrite, FileStep::kClose}) {
      const IoError error = error_of(e.error, step);
      EXPECT_EQ(error_report_text(error.what()), e.report)
          << e.name << " at step " << static_cast<int>(step);
    }
  }
}

}  // namespace
}  // namespace talvex
