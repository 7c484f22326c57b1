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
#include "reliability/save_faults.h"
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

using testing::enter_after_files;
using testing::enter_before_files;
using testing::SaveFault;
using testing::SaveOutcome;
using testing::Surroundings;

// The way a source is saved: by the Save of the files, or by talvex-convert -o.
enum class SaveWay { kSourceFile, kConvert };

struct SaveFaultRow {
  SaveFault fault;
  SourceForm form;
  SaveWay way;
};

std::string row_name(const SaveFaultRow& row) {
  return std::string(row.fault.name) + (row.form == SourceForm::kModern ? "Modern" : "Classic") +
         (row.way == SaveWay::kConvert ? "ByConvert" : "BySourceFile");
}

void PrintTo(const SaveFaultRow& row, std::ostream* out) { *out << row_name(row); }

std::vector<SaveFaultRow> save_fault_rows() {
  std::vector<SaveFaultRow> rows;
  for (const SaveFault& fault : testing::save_faults()) {
    for (const SourceForm form : {SourceForm::kClassic, SourceForm::kModern}) {
      for (const SaveWay way : {SaveWay::kSourceFile, SaveWay::kConvert}) {
        rows.push_back({fault, form, way});
      }
    }
  }
  return rows;
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFaultRow> {
 protected:
  void SetUp() override {
    // The program and the listing where the user nobody reads them, outside the folder
    // the fault makes.
    ASSERT_EQ(::chmod(program_folder_.path().c_str(), 0755), 0);
    std::filesystem::copy_file(TALVEX_CONVERT, convert_);
    ASSERT_EQ(::chmod(convert_.c_str(), 0755), 0);
    listing_ = program_folder_.write("listing.lst", testing::fault_listing());
  }

  testing::TempFolder program_folder_;
  std::string convert_ = program_folder_.file("talvex-convert");
  std::string listing_;
};

TEST_P(SaveFaultTest, FailsWithItsMessageAndLeavesTheFilesAlone) {
  const SaveFaultRow& row = GetParam();
  if (!testing::possible(row.fault.surroundings)) {
    GTEST_SKIP() << "no small file system can be mounted here: it takes root";
  }
  const bool modern = row.form == SourceForm::kModern;
  // What the form gives when nothing fails passes every limit the faults set, the modern
  // form with its DEF lines last.
  const std::string whole_file = program_folder_.file("whole.asm");
  save_source(whole_file, testing::fault_listing(), row.form, {}, [] {});
  const std::string whole = testing::read_file(whole_file);
  std::filesystem::remove(whole_file);
  ASSERT_GT(whole.size(), testing::kSmallFileSystem - testing::old_source().size());
  ASSERT_GT(whole.size(), testing::kFileSizeLimit);
  // One line a call; the modern form's definitions of the calls' targets come after
  // them, past the first flush of the 128 KB write buffer.
  const std::size_t listing_lines = testing::source_line_count(testing::fault_listing());
  ASSERT_EQ(testing::source_line_count(whole) > listing_lines, modern);
  if (modern) {
    ASSERT_GT(whole.size(), std::size_t{128} << 10);
  }

  const auto save = [&](const std::string& name) {
    if (row.way == SaveWay::kConvert) {
      const std::vector<std::string> command = {
          convert_, listing_, "-o", name, "--dialect", modern ? "modern" : "classic"};
      const testing::ConvertResult result = testing::run_convert(command, StandardOutput::kFile);
      std::string report = result.standard_error;
      if (report.ends_with('\n')) report.pop_back();
      if (result.exit_status != 1) report += " (status " + std::to_string(result.exit_status) + ")";
      if (!result.standard_output.empty()) report += " (standard output written)";
      return SaveOutcome{report, std::nullopt};
    }
    int created = 0;
    const std::string message = error_of([&] {
      save_source(name, testing::fault_listing(), row.form, {}, [&created] { ++created; });
    });
    std::string report = error_report_text(message);
    if (message != testing::filled_with_name(row.fault.message, name)) report += " (message \"" + message + "\")";
    return SaveOutcome{report, created == 1};
  };
  const testing::TempFolder folder;
  // A child process, whatever the surroundings: what it changes in itself goes with it.
  EXPECT_EQ(testing::verdict_of_child(
                [&] {
                  return testing::save_fault_differences(row.fault, folder, save,
                                                         row.way == SaveWay::kConvert);
                }),
            "");
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFaultTest, ::testing::ValuesIn(save_fault_rows()),
                         [](const ::testing::TestParamInfo<SaveFaultRow>& row) {
                           return row_name(row.param);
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
    {"StandardOutputClosed", StandardOutput::kClosed,
     "Cannot write standard output: it is closed.\n"},
    {"StandardOutputFull", StandardOutput::kFull, "Disk full.\n"},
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

TEST_F(ConvertFaultTest, AProjectFolderThatCannotBeWrittenIsRefusedAndKept) {
  const std::filesystem::path project = folder_.path() / "project";
  std::filesystem::create_directory(project);
  ASSERT_EQ(::chmod(project.c_str(), 0555), 0);
  const testing::ConvertResult result = testing::run_convert(
      {convert_, listing_, "--project", project.string()}, StandardOutput::kFile, true);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            "Cannot write the project into " + project.string() + ": File access denied.\n");
  EXPECT_TRUE(std::filesystem::is_empty(project));
  expect_files({"project"});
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
    {"FileTooLarge", Surroundings::kFileSizeLimit,
     "%s cannot grow so large: the size limit of this session (ulimit -f) or of its file "
     "system stops it.\n"},
};

// Converts `command` -o old.asm in `out`, where old.asm is the old source, in the
// surroundings of `fault`; gives what is not as it should be.
std::string convert_over_file_differences(const ConvertOverFileFault& fault,
                                          std::vector<std::string> command,
                                          const testing::TempFolder& out) {
  if (!enter_before_files(fault.surroundings, out)) return "no small file system";
  command.push_back("-o");
  command.push_back(out.write("old.asm", testing::old_source()));
  if (!enter_after_files(fault.surroundings, out)) return "could not make the surroundings";
  const testing::ConvertResult result = testing::run_convert(command, StandardOutput::kFile);
  std::string differences;
  if (result.exit_status != 1) differences += " status " + std::to_string(result.exit_status);
  if (result.standard_error != testing::filled_with_name(fault.standard_error, command.back())) {
    differences += " standard error \"" + result.standard_error + "\"";
  }
  return differences + testing::changes({{"old.asm", testing::old_source()}}, out.contents());
}

class ConvertOverFileTest : public ConvertFaultTest,
                            public ::testing::WithParamInterface<ConvertOverFileFault> {};

TEST_P(ConvertOverFileTest, FailsMidwayAndTheFileItWouldReplaceKeepsItsBytes) {
  const ConvertOverFileFault& fault = GetParam();
  if (!testing::possible(fault.surroundings)) {
    GTEST_SKIP() << "no small file system can be mounted here: it takes root";
  }
  // Output lines enough to pass both limits midway, in several flushes of the buffer.
  constexpr std::size_t kLargeOutputLines = 20'000;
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
