#include "files/source_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "files/io_error.h"
#include "support/line_lists.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::lines_of;
using testing::list_of;
using testing::read_file;
using Lines = std::vector<std::string>;

class SourceFileTest : public ::testing::Test {
 protected:
  // Saves `output` and gives the message of the error, or "" when it saved.
  static std::string save_error(const std::string& file_name, LineList& output) {
    try {
      save_source(file_name, output);
      return "";
    } catch (const IoError& error) {
      return error.what();
    }
  }

  testing::TempFolder folder_;
};

TEST_F(SourceFileTest, WritesEachLineWithCrLfAndNothingElse) {
  struct Case {
    Lines output;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {{" jp   L0153", "L0153:", "", " xor  a"}, " jp   L0153\r\nL0153:\r\n\r\n xor  a\r\n"},
      {{}, ""},
      {{""}, "\r\n"},
      {{" nop", "end", " after the end marker"}, " nop\r\n"},
      {{"end"}, ""},
      {{" END", " end", "end "}, " END\r\n end\r\nend \r\n"},
  };
  for (const Case& c : cases) {
    LineList output = list_of(c.output);
    const std::string name = folder_.file("out.asm");
    save_source(name, output);
    EXPECT_EQ(read_file(name), c.bytes);
    Lines with_marker = c.output;
    with_marker.emplace_back("end");
    EXPECT_EQ(lines_of(output), with_marker) << "the end marker is appended first";
  }
}

TEST_F(SourceFileTest, TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers) {
  LineList output = list_of({" ld   a,b", "L0150:"});
  const std::string first = folder_.file("first.asm");
  const std::string second = folder_.file("second.asm");
  save_source(first, output);
  save_source(second, output);
  EXPECT_EQ(read_file(first), " ld   a,b\r\nL0150:\r\n");
  EXPECT_EQ(read_file(second), read_file(first));
  EXPECT_EQ(lines_of(output), (Lines{" ld   a,b", "L0150:", "end", "end"}));
}

TEST_F(SourceFileTest, EmptiesAFileThatExistsAndWritesLargeOutputWhole) {
  const std::string name = folder_.write("out.asm", std::string(5'000'000, 'x'));
  LineList output;
  std::string expected;
  for (int i = 0; i < 50'000; ++i) {
    const std::string line = " line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.');
    output.append(line);
    expected += line + "\r\n";
  }
  output.append(std::string(300'000, 'y'));  // longer than any write buffer
  expected += std::string(300'000, 'y') + "\r\n";
  save_source(name, output);
  EXPECT_EQ(read_file(name), expected);
}

TEST_F(SourceFileTest, AFileThatCannotBeCreatedKeepsTheOutputList) {
  folder_.write("plain-file", "x");
  struct Case {
    std::string name;
    std::string message;
  };
  for (const Case& c : {Case{folder_.path().string(), "File access denied"},
                        Case{folder_.file("no-such-folder/out.asm"), "Invalid filename"},
                        Case{folder_.file("plain-file/out.asm"), "Invalid filename"},
                        Case{"", "Invalid filename"}}) {
    LineList output = list_of({" nop"});
    EXPECT_EQ(save_error(c.name, output), c.message) << c.name;
    EXPECT_EQ(lines_of(output), Lines{" nop"}) << c.name;
  }
}

TEST_F(SourceFileTest, AFullDiskIsReportedAfterTheEndMarkerWentIn) {
  LineList output = list_of({" nop"});
  EXPECT_EQ(save_error("/dev/full", output), "Disk full");
  EXPECT_EQ(lines_of(output), (Lines{" nop", "end"}));
}

TEST_F(SourceFileTest, AFolderThatCannotBeWrittenIsAccessDenied) {
  // Permission bits do not stop root, so the save runs in a child that is nobody.
  const std::string locked = folder_.file("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                             ::setuid(65534) != 0)) {
      ::_exit(2);
    }
    LineList output = list_of({" nop"});
    const bool denied = save_error(locked + "/out.asm", output) == "File access denied" &&
                        lines_of(output) == Lines{" nop"};
    ::_exit(denied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved or wrong message, 2: could not drop root";
  EXPECT_FALSE(std::filesystem::exists(locked + "/out.asm"));
}

}  // namespace
}  // namespace talvex
