#include "files/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace talvex {
namespace {

TEST(IoError, MapsSystemErrorsOntoTheTable) {
  struct Case {
    int error;
    FileStep step;
    int code;
    std::string message;
  };
  for (const Case& c : {
           Case{ENOSPC, FileStep::kWrite, 101, "Disk full"},
           Case{EDQUOT, FileStep::kClose, 101, "Disk full"},
           Case{EACCES, FileStep::kCreate, 5, "File access denied"},
           Case{EPERM, FileStep::kCreate, 5, "File access denied"},
           Case{EROFS, FileStep::kCreate, 5, "File access denied"},
           Case{EISDIR, FileStep::kCreate, 5, "File access denied"},
           Case{ETXTBSY, FileStep::kCreate, 5, "File access denied"},
           Case{EMFILE, FileStep::kCreate, 4, "Too many open files"},
           Case{ENFILE, FileStep::kCreate, 4, "Too many open files"},
           Case{ENOENT, FileStep::kCreate, 3, "Invalid filename"},
           Case{ENOTDIR, FileStep::kCreate, 3, "Invalid filename"},
           Case{ENAMETOOLONG, FileStep::kCreate, 3, "Invalid filename"},
           // Only a name given for creation can be invalid.
           Case{ENOENT, FileStep::kWrite, ENOENT, "I/O error " + std::to_string(ENOENT)},
           Case{EIO, FileStep::kWrite, EIO, "I/O error " + std::to_string(EIO)},
           Case{EPIPE, FileStep::kWrite, EPIPE, "I/O error " + std::to_string(EPIPE)},
       }) {
    const IoError error = io_error_from_errno(c.error, c.step);
    EXPECT_EQ(error.code(), c.code) << c.message;
    EXPECT_EQ(std::string(error.what()), c.message);
  }
}

TEST(IoError, NamesEveryCodeOfTheTable) {
  for (const auto& [code, message] :
       std::vector<std::pair<int, std::string>>{{2, "File not found"},
                                                {3, "Invalid filename"},
                                                {4, "Too many open files"},
                                                {5, "File access denied"},
                                                {100, "Read beyond end of file"},
                                                {101, "Disk full"},
                                                {106, "Invalid numeric input"},
                                                {7, "I/O error 7"},
                                                {999, "I/O error 999"}}) {
    EXPECT_EQ(io_error_message(code), message);
  }
}

}  // namespace
}  // namespace talvex
