// talvex-convert's files on every system it is built for: the examples, converted byte
// for byte in both forms and every way in; an output that cannot be written; names
// outside ASCII.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

#if !defined(_WIN32)
#include <unistd.h>

#include "support/child_process.h"
#endif

namespace talvex {
namespace {

using testing::build_file;
using testing::message_of;
using testing::name_of;
using testing::path_of;
using testing::ProgramResult;
using testing::read_file;
using testing::run_program;
using Contents = std::map<std::string, std::string>;

const std::string kConvert = build_file(TALVEX_CONVERT);

const std::string kListing =
    "     0150 C3 53 01     jp   0153\r\n"
    "     0153 AF           xor  a\r\n"
    "     0156 CD 00 40     call 4000\r\n";
const std::string kSource = " jp   L0153\r\nL0153:\r\n xor  a\r\n call L4000\r\n";

struct Example {
  std::string listing;
  std::string source;  // what the listing converts to, in the form of the name below
  std::string dialect;
  std::vector<std::string> options;  // more options: --symbols NAME.sym
};

// Each NAME.lst of the examples with NAME.asm (classic), NAME.rgbds.asm (modern) and
// NAME.named.rgbds.asm (modern, with the names of NAME.sym).
std::vector<Example> examples() {
  std::vector<Example> found;
  for (const auto& entry :
       std::filesystem::directory_iterator(path_of(build_file(TALVEX_EXAMPLES)))) {
    if (entry.path().extension() != ".lst") continue;
    const std::string stem = name_of(entry.path().parent_path() / entry.path().stem());
    const std::string listing = name_of(entry.path());
    for (const auto& [ending, dialect] : {std::pair{".asm", "classic"}, {".rgbds.asm", "modern"}}) {
      const std::string source = read_file(stem + ending);
      if (!source.empty()) found.push_back({listing, source, dialect, {}});
    }
    const std::string named = read_file(stem + ".named.rgbds.asm");
    if (!named.empty()) found.push_back({listing, named, "modern", {"--symbols", stem + ".sym"}});
  }
  return found;
}

class TalvexConvertFilesTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

TEST_F(TalvexConvertFilesTest, ConvertsEveryExampleByteForByteInBothFormsEveryWayIn) {
  const std::vector<Example> cases = examples();
  ASSERT_GE(cases.size(), 3U) << "no example with its source in " << TALVEX_EXAMPLES;
  const std::string output = folder_.file("out.asm");
  for (const Example& c : cases) {
    const std::string listing = read_file(c.listing);
    const auto with = [&c](std::vector<std::string> arguments) {
      arguments.insert(arguments.end(), {"--dialect", c.dialect});
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      return arguments;
    };
    const std::string form = c.dialect + (c.options.empty() ? "" : " named");
    const ProgramResult from_file = run_program(with({kConvert, c.listing}));
    EXPECT_EQ(from_file.exit_status, 0) << from_file.standard_error;
    EXPECT_EQ(from_file.standard_output, c.source) << c.listing << ' ' << form;
    const ProgramResult from_input = run_program(with({kConvert, "-"}), listing);
    EXPECT_EQ(from_input.exit_status, 0) << from_input.standard_error;
    EXPECT_EQ(from_input.standard_output, c.source) << "- " << form;
    const ProgramResult to_file = run_program(with({kConvert, c.listing, "-o", output}));
    EXPECT_EQ(to_file.exit_status, 0) << to_file.standard_error;
    EXPECT_EQ(read_file(output), c.source) << "-o " << form;
  }
}

// An output that cannot be written, the message it gives, and whether it is a
// read-only file (which root may write on POSIX systems: as root, the program runs as
// the user nobody, to whom the folder and a copy of the program are given).
struct UnwritableOutput {
  std::string name;
  std::string output;  // within the folder
  std::string message;  // %s: the output's name
  bool read_only;
};

void PrintTo(const UnwritableOutput& output, std::ostream* out) { *out << output.name; }

class UnwritableOutputTest : public ::testing::TestWithParam<UnwritableOutput> {
 protected:
  testing::TempFolder folder_;
};

TEST_P(UnwritableOutputTest, KeepsItsBytesAndNoOtherFileStays) {
  const UnwritableOutput& c = GetParam();
  folder_.write("in.lst", kListing);
  std::filesystem::create_directory(folder_.path() / "folder");
  folder_.write("read-only.asm", "old bytes");
  std::filesystem::permissions(path_of(folder_.file("read-only.asm")),
                               std::filesystem::perms::owner_read);
  std::vector<std::string> command = {kConvert};
#if !defined(_WIN32)
  if (c.read_only && ::geteuid() == 0) {
    // Where the build tree lies nobody may not reach: the program is copied beside.
    const std::string convert = folder_.file("talvex-convert");
    std::filesystem::copy_file(kConvert, convert);
    ASSERT_TRUE(testing::give_to_nobody(folder_.path().string()));
    const std::string nobody = testing::kNobodyId;
    command = {"/usr/bin/setpriv", "--reuid=" + nobody, "--regid=" + nobody, "--clear-groups",
               convert};
  }
#endif
  const Contents before = folder_.contents();
  for (const std::string dialect : {"classic", "modern"}) {
    std::vector<std::string> arguments = command;
    arguments.insert(arguments.end(), {folder_.file("in.lst"), "--dialect", dialect, "-o",
                                       folder_.file(c.output)});
    const ProgramResult result = run_program(arguments);
    EXPECT_EQ(result.exit_status, 1) << dialect;
    std::string message = c.message;
    if (const std::size_t mark = message.find("%s"); mark != std::string::npos) {
      message.replace(mark, 2, folder_.file(c.output));
    }
    EXPECT_EQ(message_of(result), message) << dialect;
    EXPECT_EQ(folder_.contents(), before) << dialect;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableOutputTest,
                         ::testing::Values(UnwritableOutput{"a folder", "folder",
                                                            "%s is a folder; name a file in it to "
                                                            "write the source to.",
                                                            false},
                                           UnwritableOutput{"a missing folder", "none/out.asm",
                                                            "Invalid filename.", false},
                                           UnwritableOutput{"a read-only file", "read-only.asm",
                                                            "File access denied.", true}));

TEST_F(TalvexConvertFilesTest, ListingsAndOutputsNamedOutsideAsciiWork) {
  const std::string listing = folder_.write("листинг-ä.lst", kListing);
  const std::string output = folder_.file("出力-é.asm");
  const ProgramResult result = run_program({kConvert, listing, "-o", output});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(read_file(output), kSource);
  EXPECT_EQ(folder_.contents(), (Contents{{"листинг-ä.lst", kListing}, {"出力-é.asm", kSource}}));
  // A message names the file as it was given.
  const std::string missing = folder_.file("нет-ö.lst");
  const ProgramResult failed = run_program({kConvert, missing});
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_EQ(message_of(failed), "Cannot open file " + missing + ".");
}

// Windows programs often take "/" for the start of an option; to this one it starts a
// name (under Wine, one on the drive of the build).
TEST_F(TalvexConvertFilesTest, ANameThatStartsWithASlashIsAFileNotAnOption) {
  const std::string listing = std::string(TALVEX_EXAMPLES) + "/sample.lst";
  if (listing.front() != '/') GTEST_SKIP() << "the examples' name starts with a drive";
  const ProgramResult result = run_program({kConvert, listing});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, read_file(build_file(TALVEX_EXAMPLES "/sample.asm")));
}

TEST_F(TalvexConvertFilesTest, WritingOverItsOwnListingConvertsTheWholeListing) {
  const std::string listing = folder_.write("in.lst", kListing);
  const ProgramResult result = run_program({kConvert, listing, "-o", listing});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(folder_.contents(), (Contents{{"in.lst", kSource}}));
}

}  // namespace
}  // namespace talvex
