// A Save whose file the system refuses to make, for each reason the system gives: the
// message in the user's words, and no file left behind. The refusals come through the
// files' table of system calls, so that they hold for any user (a read-only file system
// itself is mounted only where the tests run as root: see the fault matrix).

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "errors/error_report.h"
#include "files/source_file.h"
#include "files/system_calls.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

const std::string kListing = testing::listing_line("0150", "AF", "xor", "a") + "\r\n";

int refusal = 0;  // the errno that making a file fails with
int refused = 0;  // how often it did
SystemCalls system_calls_before = system_calls;

int refusing_openat(int folder, const char* name, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    ++refused;
    errno = refusal;
    return -1;
  }
  return system_calls_before.openat(folder, name, flags, mode);
}

struct Refusal {
  const char* name;
  int error;
  const char* report;
};

void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }

class RefusedCreationTest : public ::testing::TestWithParam<Refusal> {
 protected:
  void TearDown() override { system_calls = system_calls_before; }
  testing::TempFolder folder_;
};

TEST_P(RefusedCreationTest, SaveSaysWhyInTheUsersWordsAndLeavesNoFile) {
  refusal = GetParam().error;
  refused = 0;
  system_calls.openat = refusing_openat;
  std::string message;
  try {
    save_source(folder_.file("1.asm"), kListing, SourceForm::kClassic, {}, [] {});
  } catch (const std::exception& error) {
    message = error.what();
  }
  system_calls = system_calls_before;
  EXPECT_GT(refused, 0) << "the file was made without the table's call";
  EXPECT_EQ(error_report_text(message), GetParam().report);
  EXPECT_EQ(folder_.contents(), (std::map<std::string, std::string>{}));
}

const Refusal kRefusals[] = {
    {"ReadOnlyFileSystem", EROFS, "File access denied."},
    {"PermissionDenied", EACCES, "File access denied."},
    {"OperationNotPermitted", EPERM, "File access denied."},
    {"NoSpace", ENOSPC, "Disk full."},
    {"QuotaExceeded", EDQUOT, "Disk full."},
    {"TooManyOpenFiles", EMFILE, "Too many open files."},
    {"TooManyOpenFilesInTheSystem", ENFILE, "Too many open files."},
};

INSTANTIATE_TEST_SUITE_P(Save, RefusedCreationTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace talvex
