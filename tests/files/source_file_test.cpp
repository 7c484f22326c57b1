#include "files/source_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "files/io_error.h"
#include "support/child_process.h"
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
    const std::string line =
        " line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.');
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
  std::filesystem::create_symlink("loop-b", folder_.file("loop-a"));
  std::filesystem::create_symlink("loop-a", folder_.file("loop-b"));
  std::filesystem::create_symlink("no-such-folder/out.asm", folder_.file("dangling"));
  const auto files = folder_.contents();
  struct Case {
    std::string name;
    std::string message;
  };
  for (const Case& c :
       {Case{folder_.path().string(), "File access denied"},
        Case{folder_.file("no-such-folder/out.asm"), "Invalid filename"},
        Case{folder_.file("plain-file/out.asm"), "Invalid filename"}, Case{"", "Invalid filename"},
        // Creating a name that ends in a slash fails as a folder would.
        Case{folder_.file("plain-file/"), "File access denied"},
        Case{folder_.file("no-such-file/"), "File access denied"},
        Case{folder_.file(std::string(256, 'n')), "Invalid filename"},
        Case{folder_.file("loop-a"), "I/O error 40"},
        Case{folder_.file("dangling"), "Invalid filename"}}) {
    LineList output = list_of({" nop"});
    EXPECT_EQ(save_error(c.name, output), c.message) << c.name;
    EXPECT_EQ(lines_of(output), Lines{" nop"}) << c.name;
    EXPECT_EQ(folder_.contents(), files) << c.name << ": no file appears";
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
  EXPECT_EQ(testing::verdict_of_child([&]() -> std::string {
              if (!testing::become_nobody()) return "could not become nobody";
              LineList output = list_of({" nop"});
              const std::string message = save_error(locked + "/out.asm", output);
              if (lines_of(output) != Lines{" nop"}) return "the output list changed";
              return message == "File access denied" ? "" : "message " + message;
            }),
            "");
  EXPECT_FALSE(std::filesystem::exists(locked + "/out.asm"));
}

}  // namespace
}  // namespace talvex
