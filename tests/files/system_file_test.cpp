// The file calls that every system gives talvex-convert, through the same interface:
// replacing a file, failing to, and names outside ASCII.

#include "files/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/replaced_file.h"
#include "support/temp_folder.h"

#if !defined(_WIN32)
#include <unistd.h>

#include "support/child_process.h"
#endif

namespace talvex {
namespace {

using Contents = std::map<std::string, std::string>;

std::filesystem::path path_of(const std::string& utf8) {
  return std::u8string(utf8.begin(), utf8.end());
}

class SystemFileTest : public ::testing::Test {
 protected:
  // Writes `bytes` to `name` through a replaced file, committed or not; gives the
  // message of the error, or "" when it was written.
  std::string write(const std::string& name, const std::string& bytes, bool commit = true) {
    try {
      ReplacedFile file(name);
      write_all(file.fd(), bytes);
      if (commit) file.commit();
      return "";
    } catch (const IoError& error) {
      return error.what();
    }
  }

  testing::TempFolder folder_;
};

TEST_F(SystemFileTest, ACommittedFileHasTheNewBytesAndNoOtherFileStays) {
  for (const bool existed : {false, true}) {
    const testing::TempFolder folder;
    const std::string target = folder.file("out.asm");
    if (existed) folder.write("out.asm", "old bytes");
    EXPECT_EQ(write(target, "new\r\nbytes\r\n"), "");
    EXPECT_EQ(folder.contents(), (Contents{{"out.asm", "new\r\nbytes\r\n"}})) << existed;
  }
}

TEST_F(SystemFileTest, AFileNeverCommittedLeavesTheTargetAsItWas) {
  const std::string target = folder_.write("out.asm", "old bytes");
  EXPECT_EQ(write(target, "new bytes", false), "");
  EXPECT_EQ(write(folder_.file("new.asm"), "new bytes", false), "");
  EXPECT_EQ(folder_.contents(), (Contents{{"out.asm", "old bytes"}}));
}

// A target that cannot be written, the message it gives, and whether it is a
// read-only file (which root may write on POSIX systems: as root, the write is tried by
// a child process that is the user nobody, to whom the folder is given).
struct UnwritableTarget {
  std::string name;
  std::string target;  // within the folder
  std::string message;
  bool read_only;
};

void PrintTo(const UnwritableTarget& target, std::ostream* out) { *out << target.name; }

class UnwritableTargetTest : public ::testing::TestWithParam<UnwritableTarget> {
 protected:
  testing::TempFolder folder_;
};

TEST_P(UnwritableTargetTest, KeepsItsBytesAndGetsTheSameMessage) {
  const UnwritableTarget& c = GetParam();
  std::filesystem::create_directory(folder_.path() / "folder");
  folder_.write("read-only.asm", "old bytes");
  std::filesystem::permissions(path_of(folder_.file("read-only.asm")),
                               std::filesystem::perms::owner_read);
  const Contents before = folder_.contents();
  // The message, or what went otherwise.
  const auto failure = [&]() -> std::string {
    try {
      ReplacedFile file(folder_.file(c.target));
      write_all(file.fd(), "new bytes");
      file.commit();
      return "written";
    } catch (const IoError& error) {
      return error.what();
    }
  };
#if defined(_WIN32)
  EXPECT_EQ(failure(), c.message);
#else
  if (c.read_only && ::geteuid() == 0) {
    ASSERT_TRUE(testing::give_to_nobody(folder_.path().string()));
    EXPECT_EQ(testing::verdict_of_child([&] {
                return testing::become_nobody() ? failure() : "could not become nobody";
              }),
              c.message);
  } else {
    EXPECT_EQ(failure(), c.message);
  }
#endif
  EXPECT_EQ(folder_.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, UnwritableTargetTest,
                         ::testing::Values(UnwritableTarget{"a folder", "folder",
                                                            "File access denied", false},
                                           UnwritableTarget{"a missing folder", "none/out.asm",
                                                            "Invalid filename", false},
                                           UnwritableTarget{"a read-only file", "read-only.asm",
                                                            "File access denied", true}));

TEST_F(SystemFileTest, NamesOutsideAsciiAndPathsPastTheOldLimitAreReadAndWritten) {
  // Folders of 50 characters each, deep enough for a path past 260 characters.
  std::string deep;
  for (int i = 0; i < 6; ++i) deep += std::string(50, static_cast<char>('a' + i)) + "/";
  std::filesystem::create_directories(testing::long_form(folder_.file(deep)));
  struct Case {
    std::string listing;  // within the folder
    std::string output;
  };
  for (const Case& c : {Case{"листинг-ä.lst", "出力-é.asm"},
                        Case{deep + "in.lst", deep + "out-" + std::string(40, 'x') + ".asm"}}) {
    const std::string listing = folder_.write(c.listing, "     0150 AF           xor  a\r\n");
    const FileDescriptor file = open_listing(listing);
    const ByteBuffer text = read_listing_text(file.get());
    const std::string output = folder_.file(c.output);
    EXPECT_EQ(write(output, std::string(text.data(), text.size())), "") << c.output;
    EXPECT_EQ(testing::read_file(output), "     0150 AF           xor  a\r\n") << c.output;
  }
  EXPECT_GT(folder_.file(deep + "in.lst").size(), 260U);
}

TEST_F(SystemFileTest, AListingIsARegularFileKnownByItsNameAndReadAtAnyOffset) {
  const std::string listing = folder_.write("in.lst", "bytes");
  const FileDescriptor file = open_listing(listing);
  EXPECT_TRUE(is_regular_file(file.get()));
  EXPECT_FALSE(is_same_file(file.get(), ""));
  EXPECT_FALSE(is_same_file(file.get(), folder_.file("out.asm")));
  EXPECT_TRUE(is_same_file(file.get(), listing));
  std::string read(8, '\0');
  EXPECT_EQ(read_at(file.get(), read.data(), read.size(), 2), 3U);
  EXPECT_EQ(read.substr(0, 3), "tes");
  EXPECT_EQ(read_at(file.get(), read.data(), read.size(), 5), 0U);
}

TEST_F(SystemFileTest, AMissingListingCannotBeOpened) {
  const std::string missing = folder_.file("missing.lst");
  std::optional<std::string> message;
  try {
    (void)open_listing(missing);
  } catch (const Error& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "Cannot open file " + missing);
}

}  // namespace
}  // namespace talvex
