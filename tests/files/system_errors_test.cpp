// The system's reasons for refusing a file, on each system, in the words of the I/O
// error table: every way of denying a file (a read-only file system or medium, a lock,
// permission bits) is "File access denied", every full disk "Disk full", whatever step of
// the file's life met it.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "errors/error_report.h"
#include "files/io_error.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace talvex {
namespace {

// The errors the system gives for one kind of refusal, and what the user is told.
struct Refusal {
  const char* report;
  std::vector<unsigned long> errors;
};

const Refusal kRefusals[] = {
#if defined(_WIN32)
    {"File access denied.",
     {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_WRITE_PROTECT}},
    {"Disk full.", {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}},
#else
    {"File access denied.", {EACCES, EPERM, EROFS, EISDIR, ETXTBSY}},
    {"Disk full.", {ENOSPC, EDQUOT}},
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
  for (const Refusal& refusal : kRefusals) {
    for (const unsigned long system_error : refusal.errors) {
      for (const FileStep step :
           {FileStep::kCreate, FileStep::kRead, FileStep::kWrite, FileStep::kClose}) {
        EXPECT_EQ(error_report_text(error_of(system_error, step).what()), refusal.report)
            << "system error " << system_error << " at step " << static_cast<int>(step);
      }
    }
  }
}

}  // namespace
}  // namespace talvex
