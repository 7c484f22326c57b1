// The fault matrix: every way the file commands can fail on a real system, each with
// its exact message and the state of the lists and files afterwards. The conditions
// are made so that they hold for root as well, where permission bits stop nothing:
// folders as files, /dev/full, closed streams, and an unprivileged child process.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "converter/conversion_run.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "reliability/convert_process.h"
#include "support/line_lists.h"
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

TEST_P(OpenFaultTest, FailsWithCannotOpenAndKeepsTheSourceList) {
  const testing::TempFolder folder;
  const std::string name = GetParam().prepare(folder);
  const std::set<std::string> files_before = entries_of(folder.path());
  LineLists lists;
  load_listing(folder.write("earlier.lst", kListing), lists.source);
  const Lines source_before = testing::lines_of(lists.source);

  const std::string message = error_of([&] { load_listing(name, lists.source); });

  EXPECT_EQ(message, "Cannot open file " + name);
  EXPECT_EQ(error_report_text(message), "Cannot open file " + name + ".");
  EXPECT_EQ(testing::lines_of(lists.source), source_before);
  std::set<std::string> files_after = entries_of(folder.path());
  files_after.erase("earlier.lst");
  EXPECT_EQ(files_after, files_before) << "a failed load creates or removes no file";
}

INSTANTIATE_TEST_SUITE_P(Listing, OpenFaultTest, ::testing::ValuesIn(kOpenFaults),
                         [](const ::testing::TestParamInfo<OpenFault>& row) {
                           return std::string(row.param.name);
                         });

// --- Save: the source file cannot be written ---------------------------------------

struct SaveFault {
  const char* name;
  std::string (*prepare)(const testing::TempFolder& folder);
  const char* message;
  const char* report;
  // Creating fails before the end marker goes in; writing fails after it.
  bool end_marker_added;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

const SaveFault kSaveFaults[] = {
    {"DiskFull", [](const testing::TempFolder&) { return std::string("/dev/full"); },
     "Disk full", "Disk full.", true},
    {"Folder",
     [](const testing::TempFolder& folder) {
       const std::string name = folder.file("1.asm");
       std::filesystem::create_directory(name);
       return name;
     },
     "File access denied", "File access denied.", false},
    {"IntoMissingFolder",
     [](const testing::TempFolder& folder) { return folder.file("no-such-folder/1.asm"); },
     "Invalid filename", "Invalid filename.", false},
};

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaultTest, FailsWithItsMessageAndLeavesTheFilesAlone) {
  const SaveFault& fault = GetParam();
  const testing::TempFolder folder;
  const std::string name = fault.prepare(folder);
  const std::set<std::string> files_before = entries_of(folder.path());
  LineLists lists;
  load_listing(folder.write("listing.lst", kListing), lists.source);
  run_conversion(lists);
  Lines output = testing::lines_of(lists.output);

  const std::string message = error_of([&] { save_source(name, lists.output); });

  EXPECT_EQ(message, fault.message);
  EXPECT_EQ(error_report_text(message), fault.report);
  if (fault.end_marker_added) output.emplace_back("end");
  EXPECT_EQ(testing::lines_of(lists.output), output);
  std::set<std::string> files_after = entries_of(folder.path());
  files_after.erase("listing.lst");
  EXPECT_EQ(files_after, files_before) << "a failed Save creates or removes no file";
  if (std::filesystem::is_directory(name)) {
    EXPECT_TRUE(std::filesystem::is_empty(name)) << "nothing was written into the folder";
  }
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

}  // namespace
}  // namespace talvex
