// The fault matrix: every way the file commands can fail on a real system, each with
// its exact message and the state of the lists and files afterwards. The conditions
// are made so that they hold for root as well, where permission bits stop nothing:
// folders as files, /dev/full, closed streams, and child processes that are unprivileged,
// limited in file size or on a small file system of their own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "errors/error.h"
#include "errors/error_report.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "reliability/convert_process.h"
#include "support/child_process.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;
using testing::StandardOutput;

const std::string kListing = testing::listing_line("0150", "C3", "jp", "0153") + "\r\n" +
                             testing::listing_line("0153", "AF", "xor", "a") + "\r\n";
const std::string kSource = " jp   L0153\r\nL0153:\r\n xor  a\r\n";

std::set<std::string> entries_of(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The message of the error that `command` ends with, or "" when it succeeds.
std::string error_of(const std::function<void()>& command) {
  try {
    command();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

// --- Open: the listing file cannot be loaded -------------------------------------

struct OpenFault {
  const char* name;
  // Makes the condition in `folder` and gives the file name the user picked.
  std::string (*prepare)(const testing::TempFolder& folder);
};

void PrintTo(const OpenFault& fault, std::ostream* out) { *out << fault.name; }

const OpenFault kOpenFaults[] = {
    {"Missing", [](const testing::TempFolder& folder) { return folder.file("missing.lst"); }},
    {"Folder",
     [](const testing::TempFolder& folder) {
       const std::string name = folder.file("listing.lst");
       std::filesystem::create_directory(name);
       return name;
     }},
    {"RemovedJustBeforeLoad",
     [](const testing::TempFolder& folder) {
       const std::string name = folder.write("listing.lst", kListing);
       std::filesystem::remove(name);
       return name;
     }},
};

class OpenFaultTest : public ::testing::TestWithParam<OpenFault> {};

TEST_P(OpenFaultTest, FailsWithCannotOpenAndKeepsTheListingList) {
  const testing::TempFolder folder;
  const std::string name = GetParam().prepare(folder);
  const std::set<std::string> files_before = entries_of(folder.path());
  folder.write("earlier.lst", kListing);

  const std::string message = error_of([&] { (void)load_listing(name); });

  EXPECT_EQ(message, "Cannot open file " + name);
  EXPECT_EQ(error_report_text(message), "Cannot open file " + name + ".");
  std::set<std::string> files_after = entries_of(folder.path());
  files_after.erase("earlier.lst");
  EXPECT_EQ(files_after, files_before) << "a failed load creates or removes no file";
}

INSTANTIATE_TEST_SUITE_P(Listing, OpenFaultTest, ::testing::ValuesIn(kOpenFaults),
                         [](const ::testing::TestParamInfo<OpenFault>& row) {
                           return std::string(row.param.name);
                         });

// --- Save: the source file cannot be written ---------------------------------------

// What a Save runs as or on, besides the files its fault makes.
enum class Surroundings {
  kAsIs,
  kAsNobody,         // whom permission bits stop
  kFileSizeLimit,    // no file may grow past kFileSizeLimit: writes fail midway
  kSmallFileSystem,  // the folder is a file system of kSmallFileSystem bytes
};

constexpr std::size_t kFileSizeLimit = 64 << 10;
constexpr std::size_t kSmallFileSystem = 160 << 10;
// A file Save replaces: the small file system holds it, but not the output beside it.
const std::string kOldSource(100 << 10, 'o');

// Output lines enough to outgrow the limit and the small file system, old source or not.
constexpr std::size_t kLargeOutputLines = 20'000;

std::string large_listing() {
  std::string listing;
  for (std::size_t i = 0; i < kLargeOutputLines; ++i) {
    listing += testing::listing_line("0150", "78", "ld", "a,b", std::to_string(i)) + "\r\n";
  }
  return listing;
}

// Names added, removed or changed between two looks at a folder.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
  std::string changed;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end()) {
      changed += " added " + name;
    } else if (was->second != bytes) {
      changed += " changed " + name;
    }
  }
  for (const auto& [name, bytes] : before) {
    if (!after.contains(name)) changed += " removed " + name;
  }
  return changed;
}

// Makes the surroundings in this child process, in two steps around making the files: a
// file system must be there before them, a user or a limit must come after. False when
// it cannot be done.
bool enter_before_files(Surroundings surroundings, const testing::TempFolder& folder) {
  return surroundings != Surroundings::kSmallFileSystem ||
         testing::mount_small_file_system(folder.path().string(), kSmallFileSystem);
}

bool enter_after_files(Surroundings surroundings) {
  switch (surroundings) {
    case Surroundings::kAsNobody:
      return testing::become_nobody();
    case Surroundings::kFileSizeLimit:
      return testing::limit_file_size(kFileSizeLimit);
    default:
      return true;
  }
}

void skip_unless_possible(Surroundings surroundings) {
  if (surroundings == Surroundings::kSmallFileSystem && !testing::small_file_systems_available()) {
    GTEST_SKIP() << "no small file system can be mounted here: it takes root";
  }
}

struct SaveFault {
  const char* name;
  Surroundings surroundings;
  // Makes the condition in `folder` and gives the file name the user picked.
  std::string (*prepare)(const testing::TempFolder& folder);
  const char* message;
  const char* report;
  // Creating fails before the end marker goes in; writing fails after it.
  bool end_marker_added;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

// The old source in a folder that nobody may enter and read but not write, when
// `existing` as a file that nobody may not write either.
std::string in_locked_folder(const testing::TempFolder& folder, bool existing) {
  ::chmod(folder.path().c_str(), 0755);
  const std::string locked = folder.file("locked");
  std::filesystem::create_directory(locked);
  const std::string name = locked + "/old.asm";
  if (existing) {
    folder.write("locked/old.asm", kOldSource);
    ::chmod(name.c_str(), 0444);
  }
  ::chmod(locked.c_str(), 0555);
  return name;
}

const SaveFault kSaveFaults[] = {
    {"DiskFull", Surroundings::kAsIs,
     [](const testing::TempFolder&) { return std::string("/dev/full"); }, "Disk full", "Disk full.",
     true},
    {"FileSystemFullUnderExistingFile", Surroundings::kSmallFileSystem,
     [](const testing::TempFolder& folder) { return folder.write("old.asm", kOldSource); },
     "Disk full", "Disk full.", true},
    {"FileTooLargeOverExistingFile", Surroundings::kFileSizeLimit,
     [](const testing::TempFolder& folder) { return folder.write("old.asm", kOldSource); },
     "I/O error 27", "I/O error 27.", true},
    {"Folder", Surroundings::kAsIs,
     [](const testing::TempFolder& folder) {
       const std::string name = folder.file("1.asm");
       std::filesystem::create_directory(name);
       return name;
     },
     "File access denied", "File access denied.", false},
    {"IntoMissingFolder", Surroundings::kAsIs,
     [](const testing::TempFolder& folder) { return folder.file("no-such-folder/1.asm"); },
     "Invalid filename", "Invalid filename.", false},
    {"IntoUnwritableFolder", Surroundings::kAsNobody,
     [](const testing::TempFolder& folder) { return in_locked_folder(folder, false); },
     "File access denied", "File access denied.", false},
    {"OverUnwritableFileInUnwritableFolder", Surroundings::kAsNobody,
     [](const testing::TempFolder& folder) { return in_locked_folder(folder, true); },
     "File access denied", "File access denied.", false},
    {"OverUnwritableFileInWritableFolder", Surroundings::kAsNobody,
     [](const testing::TempFolder& folder) {
       // Renaming over it would work here; Save still may not replace what it may not write.
       ::chmod(folder.path().c_str(), 0777);
       const std::string name = folder.write("old.asm", kOldSource);
       ::chmod(name.c_str(), 0444);
       return name;
     },
     "File access denied", "File access denied.", false},
};

// Saves in the surroundings of `fault` and gives what is not as it should be: the
// message, the output list, and every file, which keeps its bytes while no other appears.
std::string save_fault_differences(const SaveFault& fault, const testing::TempFolder& folder) {
  if (!enter_before_files(fault.surroundings, folder)) return "no small file system";
  const std::string name = fault.prepare(folder);
  const std::map<std::string, std::string> files_before = folder.contents();
  const std::filesystem::file_type type_before = std::filesystem::symlink_status(name).type();
  const std::string listing = large_listing();
  if (!enter_after_files(fault.surroundings)) return "could not make the surroundings";

  int created = 0;
  const std::string message = error_of(
      [&] { save_source(name, listing, SourceForm::kClassic, [&created] { ++created; }); });

  std::string differences;
  if (message != fault.message) differences += " message \"" + message + "\";";
  if (error_report_text(message) != fault.report) differences += " report;";
  // The window's output list gains its end marker once the file is there.
  if (created != (fault.end_marker_added ? 1 : 0)) differences += " said created;";
  if (const std::string changed = changes(files_before, folder.contents()); !changed.empty()) {
    differences += changed + ";";
  }
  if (std::filesystem::symlink_status(name).type() != type_before) {
    differences += " " + name + " is another kind of file now;";
  }
  return differences;
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaultTest, FailsWithItsMessageAndLeavesTheFilesAlone) {
  const SaveFault& fault = GetParam();
  skip_unless_possible(fault.surroundings);
  if (::testing::Test::IsSkipped()) return;
  const testing::TempFolder folder;
  // A child process, whatever the surroundings: what it changes in itself goes with it.
  EXPECT_EQ(testing::verdict_of_child([&] { return save_fault_differences(fault, folder); }), "");
}

INSTANTIATE_TEST_SUITE_P(SourceFile, SaveFaultTest, ::testing::ValuesIn(kSaveFaults),
                         [](const ::testing::TestParamInfo<SaveFault>& row) {
                           return std::string(row.param.name);
                         });

// --- talvex-convert: the same faults, and its standard output --------------------

// A folder that the user nobody can enter, with a copy of talvex-convert it may run
// wherever the build tree lies.
class ConvertFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
    std::filesystem::copy_file(TALVEX_CONVERT, convert_);
    ASSERT_EQ(::chmod(convert_.c_str(), 0755), 0);
    listing_ = folder_.write("listing.lst", kListing);
  }

  // Whether the files are as they were made: the listing, the program and `extra`.
  void expect_files(const std::set<std::string>& extra = {}) const {
    std::set<std::string> expected = {"listing.lst", "talvex-convert"};
    expected.insert(extra.begin(), extra.end());
    EXPECT_EQ(entries_of(folder_.path()), expected);
    EXPECT_EQ(testing::read_file(listing_), kListing);
  }

  testing::TempFolder folder_;
  std::string convert_ = folder_.file("talvex-convert");
  std::string listing_;
};

TEST_F(ConvertFaultTest, ConvertsWhenNothingFails) {
  // The baseline of the rows below, unprivileged too: only the fault makes them fail.
  const testing::ConvertResult result =
      testing::run_convert({convert_, listing_}, StandardOutput::kFile, true);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, kSource);
  EXPECT_EQ(result.standard_error, "");
}

struct StreamFault {
  const char* name;
  StandardOutput output;
  const char* standard_error;
};

void PrintTo(const StreamFault& fault, std::ostream* out) { *out << fault.name; }

const StreamFault kStreamFaults[] = {
    {"StandardOutputClosed", StandardOutput::kClosed, "I/O error 9.\n"},
    {"StandardOutputFull", StandardOutput::kFull, "Disk full.\n"},
    {"StandardOutputPipeWithoutReader", StandardOutput::kPipeWithoutReader, "I/O error 32.\n"},
};

class StreamFaultTest : public ConvertFaultTest,
                        public ::testing::WithParamInterface<StreamFault> {};

TEST_P(StreamFaultTest, ExitsWithStatusOneAndSaysWhyOnStandardError) {
  const testing::ConvertResult result =
      testing::run_convert({convert_, listing_}, GetParam().output);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error, GetParam().standard_error);
  expect_files();
}

INSTANTIATE_TEST_SUITE_P(Convert, StreamFaultTest, ::testing::ValuesIn(kStreamFaults),
                         [](const ::testing::TestParamInfo<StreamFault>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(ConvertFaultTest, AnUnreadableListingCannotBeOpened) {
  ASSERT_EQ(::chmod(listing_.c_str(), 0), 0);
  const std::string out = folder_.file("1.asm");
  const testing::ConvertResult result =
      testing::run_convert({convert_, listing_, "-o", out}, StandardOutput::kFile, true);
  ASSERT_EQ(::chmod(listing_.c_str(), 0644), 0);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error, "Cannot open file " + listing_ + ".\n");
  EXPECT_EQ(result.standard_output, "");
  expect_files();
}

TEST_F(ConvertFaultTest, AFileThatCannotBeWrittenIsAccessDeniedAndKept) {
  const std::string out = folder_.write("1.asm", "earlier source\r\n");
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  const testing::ConvertResult result =
      testing::run_convert({convert_, listing_, "-o", out}, StandardOutput::kFile, true);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error, "File access denied.\n");
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(testing::read_file(out), "earlier source\r\n");
  expect_files({"1.asm"});
}

// The case the issue measured: -o over an existing file on a disk that fills up midway.
struct ConvertOverFileFault {
  const char* name;
  Surroundings surroundings;
  const char* standard_error;
};

void PrintTo(const ConvertOverFileFault& fault, std::ostream* out) { *out << fault.name; }

const ConvertOverFileFault kConvertOverFileFaults[] = {
    {"FileSystemFull", Surroundings::kSmallFileSystem, "Disk full.\n"},
    {"FileTooLarge", Surroundings::kFileSizeLimit, "I/O error 27.\n"},
};

// Converts `command` -o old.asm in `out`, where old.asm is the old source, in the
// surroundings of `fault`; gives what is not as it should be.
std::string convert_over_file_differences(const ConvertOverFileFault& fault,
                                          std::vector<std::string> command,
                                          const testing::TempFolder& out) {
  if (!enter_before_files(fault.surroundings, out)) return "no small file system";
  command.push_back("-o");
  command.push_back(out.write("old.asm", kOldSource));
  if (!enter_after_files(fault.surroundings)) return "could not make the surroundings";
  const testing::ConvertResult result = testing::run_convert(command, StandardOutput::kFile);
  std::string differences;
  if (result.exit_status != 1) differences += " status " + std::to_string(result.exit_status);
  if (result.standard_error != fault.standard_error) {
    differences += " standard error \"" + result.standard_error + "\"";
  }
  return differences + changes({{"old.asm", kOldSource}}, out.contents());
}

class ConvertOverFileTest : public ConvertFaultTest,
                            public ::testing::WithParamInterface<ConvertOverFileFault> {};

TEST_P(ConvertOverFileTest, FailsMidwayAndTheFileItWouldReplaceKeepsItsBytes) {
  const ConvertOverFileFault& fault = GetParam();
  skip_unless_possible(fault.surroundings);
  if (::testing::Test::IsSkipped()) return;
  std::string lines;
  for (std::size_t i = 0; i < kLargeOutputLines; ++i) {
    char address[20];
    std::snprintf(address, sizeof address, "%04zX", i);
    lines += testing::listing_line(address, "78", "ld", "a,b") + "\r\n";
  }
  const std::string listing = folder_.write("large.lst", lines);
  const testing::TempFolder out;

  EXPECT_EQ(testing::verdict_of_child([&] {
              return convert_over_file_differences(fault, {convert_, listing}, out);
            }),
            "");
}

INSTANTIATE_TEST_SUITE_P(Convert, ConvertOverFileTest, ::testing::ValuesIn(kConvertOverFileFaults),
                         [](const ::testing::TestParamInfo<ConvertOverFileFault>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace talvex
