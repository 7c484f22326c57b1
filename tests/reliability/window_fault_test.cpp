// The fault matrix in the window: Open and Save failures that need more than a plain
// missing file, each with the exact error report and the state of both shown lists, of
// the busy cursor and of every file afterwards. Cases that permission bits must stop run
// in a child process that has become the user nobody, so that they hold when the tests
// run as root.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_list_view.h"
#include "main_window.h"
#include "reliability/fixed_dialogs.h"
#include "reliability/save_faults.h"
#include "support/child_process.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"
#include "window/shown_lines.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;
using testing::shown_lines;
using Files = std::map<std::string, std::string>;

const std::string kListing = testing::listing_line("0150", "C3", "jp", "0153") + "\r\n" +
                             testing::listing_line("0153", "AF", "xor", "a") + "\r\n";
const std::string kSource = " jp   L0153\r\nL0153:\r\n xor  a\r\n";
// The caption of every error report: the title of the program file running the tests.
const std::string kCaption = "talvex_reliability_window_tests";

enum class Command { kOpen, kSave, kSaveModern };

struct WindowFault {
  const char* name;
  Command command;
  // Makes the condition in `folder` and gives the name the user answers the dialog with.
  std::string (*prepare)(const testing::TempFolder& folder);
  bool removed_after_dialog;  // the file goes away between the dialog and the load
  bool unprivileged;          // run as nobody, whom permission bits do stop
  // The report: the message, "%s" the name, and after the name why (none for ""); the
  // window adds the name to a message that has none.
  const char* message;
  const char* cause;
  bool end_marker_added;      // Save got past creating the file before it failed
};

void PrintTo(const WindowFault& fault, std::ostream* out) { *out << fault.name; }

// A named pipe that nothing opens, made in `folder`.
std::string named_pipe(const testing::TempFolder& folder, const char* name) {
  const std::string pipe = folder.file(name);
  if (::mkfifo(pipe.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
  return pipe;
}

const WindowFault kWindowFaults[] = {
    {"OpenRemovedBetweenDialogAndLoad", Command::kOpen,
     [](const testing::TempFolder& folder) { return folder.write("vanishing.lst", kListing); },
     true, false, "Cannot open file %s", "there is no such file", false},
    {"OpenUnreadable", Command::kOpen,
     [](const testing::TempFolder& folder) {
       const std::string name = folder.write("locked.lst", kListing);
       ::chmod(name.c_str(), 0);
       return name;
     },
     false, true, "Cannot open file %s", "the system refused to read it", false},
    // Not regular files, which Open turns away: reading a pipe with no writer or an
    // endless device would keep the window waiting for ever.
    {"OpenPipeWithoutWriter", Command::kOpen,
     [](const testing::TempFolder& folder) { return named_pipe(folder, "pipe.lst"); }, false, false,
     "Cannot open file %s", "it is no regular file", false},
    {"OpenEndlessDevice", Command::kOpen,
     [](const testing::TempFolder&) { return std::string("/dev/zero"); }, false, false,
     "Cannot open file %s", "it is no regular file", false},
    {"OpenFolder", Command::kOpen,
     [](const testing::TempFolder& folder) { return folder.path().string(); }, false, false,
     "Cannot open file %s", "it is a folder", false},
    {"SaveDiskFull", Command::kSave,
     [](const testing::TempFolder&) { return std::string("/dev/full"); }, false, false,
     "Disk full: %s", "", true},
    {"SaveModernDiskFull", Command::kSaveModern,
     [](const testing::TempFolder&) { return std::string("/dev/full"); }, false, false,
     "Disk full: %s", "", true},
    // A pipe that nothing reads would hold the window until a reader came.
    {"SavePipeWithoutReader", Command::kSave,
     [](const testing::TempFolder& folder) { return named_pipe(folder, "pipe.asm"); }, false, false,
     "File access denied: %s", "it is no regular file", false},
    {"SaveOntoFileThatCannotBeWritten", Command::kSave,
     [](const testing::TempFolder& folder) {
       const std::string name = folder.write("1.asm", "earlier source\r\n");
       ::chmod(name.c_str(), 0444);
       return name;
     },
     false, true, "File access denied: %s", "the system refused to write it", false},
};

std::string with_name(std::string message, const std::string& name, const std::string& cause) {
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, name);
  return cause.empty() ? message + "." : message + " (" + cause + ")";
}

// Runs the fault's command in a window that has converted a listing and compares what
// it shows and holds with what it should. Gives the first difference, or "".
std::string run_fault(const WindowFault& fault, const testing::TempFolder& folder,
                      const std::string& name) {
  testing::FixedDialogs dialogs;
  TForm1 form(dialogs);
  const std::string listing = folder.file("listing.lst");
  dialogs.open_answer = listing;
  form.d1->trigger();
  // The form that Save writes is the one the output list shows.
  if (fault.command == Command::kSaveModern) form.core().choose_form(1);
  const Lines listing_lines = shown_lines(*form.ListBox1);
  Lines output = shown_lines(*form.ListBox2);
  if (dialogs.errors_shown != 0) return "the listing did not load before the fault";

  if (fault.command == Command::kOpen) {
    dialogs.open_answer = name;
    if (fault.removed_after_dialog) {
      dialogs.before_open_answer = [&] { std::filesystem::remove(name); };
    }
    form.d1->trigger();
  } else {
    dialogs.save_answer = name;
    dialogs.save_type = fault.command == Command::kSaveModern ? testing::FixedDialogs::kModernAsmFiles
                                                              : testing::FixedDialogs::kAsmFiles;
    form.Save1->trigger();
  }

  if (fault.end_marker_added) output.emplace_back("end");
  const std::string report = with_name(fault.message, name, fault.cause);
  if (dialogs.errors_shown != 1)
    return "error reports shown: " + std::to_string(dialogs.errors_shown);
  if (dialogs.last_error_text != report) {
    return "report \"" + dialogs.last_error_text + "\", not \"" + report + "\"";
  }
  if (dialogs.last_error_caption != kCaption)
    return "caption " + dialogs.last_error_caption;
  if (shown_lines(*form.ListBox1) != listing_lines) return "the listing list changed";
  if (shown_lines(*form.ListBox2) != output) return "the output list is not as it should be";
  if (dialogs.shown_while_busy != 0) return "the error report came up under the busy cursor";
  if (QApplication::overrideCursor() != nullptr) return "the busy cursor stayed after the report";

  // After the report the window takes the next command as usual.
  dialogs.before_open_answer = nullptr;
  dialogs.open_answer = listing;
  form.d1->trigger();
  dialogs.save_answer = folder.file("after.asm");
  dialogs.save_type = testing::FixedDialogs::kAsmFiles;
  form.Save1->trigger();
  if (dialogs.errors_shown != 1) return "a command after the fault failed too";
  if (testing::read_file(folder.file("after.asm")) != kSource)
    return "Save after the fault wrote wrong bytes";
  std::filesystem::remove(folder.file("after.asm"));
  return "";
}

class WindowFaultTest : public ::testing::TestWithParam<WindowFault> {};

TEST_P(WindowFaultTest, ReportsTheErrorAndKeepsListsAndFiles) {
  const WindowFault& fault = GetParam();
  const testing::TempFolder folder;
  // Open to nobody, who must reach the listing while the fault stops it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  folder.write("listing.lst", kListing);
  const std::string name = fault.prepare(folder);
  Files files = folder.contents();

  std::string differences;
  if (fault.unprivileged) {
    // As nobody in a child process, which keeps its user to itself. No watchdog thread
    // may run at the fork: the child would inherit the locks it holds. An alarm ends a
    // child that hangs instead, and the parent reports the signal.
    differences = testing::verdict_of_child([&]() -> std::string {
      ::alarm(20);
      if (!testing::become_nobody()) return "could not become nobody";
      return run_fault(fault, folder, name);
    });
  } else {
    // A command that waits on a pipe or a device fails here instead of hanging the run.
    const testing::Watchdog watchdog(fault.name, std::chrono::seconds(20));
    differences = run_fault(fault, folder, name);
  }
  EXPECT_EQ(differences, "");

  if (fault.removed_after_dialog) files.erase(std::filesystem::path(name).filename().string());
  EXPECT_EQ(folder.contents(), files) << "only the file named was touched, and it kept its bytes";
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFaultTest, ::testing::ValuesIn(kWindowFaults),
                         [](const ::testing::TestParamInfo<WindowFault>& row) {
                           return std::string(row.param.name);
                         });

// --- Save faults, in both forms, through the window's Save ----------------------------

struct WindowSaveFaultRow {
  testing::SaveFault fault;
  bool modern;
};

std::string row_name(const WindowSaveFaultRow& row) {
  return std::string(row.fault.name) + (row.modern ? "Modern" : "Classic");
}

void PrintTo(const WindowSaveFaultRow& row, std::ostream* out) { *out << row_name(row); }

std::vector<WindowSaveFaultRow> window_save_fault_rows() {
  std::vector<WindowSaveFaultRow> rows;
  for (const testing::SaveFault& fault : testing::save_faults()) {
    for (const bool modern : {false, true}) rows.push_back({fault, modern});
  }
  return rows;
}

// The window's Save of a listing it has opened, in the form the Save dialog's file type
// picks: the report it showed and whether its output list gained the end marker.
testing::SaveOutcome save_in_window(const std::string& listing, const std::string& name,
                                    bool modern) {
  testing::FixedDialogs dialogs;
  TForm1 form(dialogs);
  dialogs.open_answer = listing;
  form.d1->trigger();
  // The form that Save writes is the one the output list shows.
  if (modern) form.core().choose_form(1);
  const std::size_t rows_before = shown_lines(*form.ListBox2).size();
  if (dialogs.errors_shown != 0 || rows_before < 6000) return {"the listing did not load", {}};
  dialogs.save_answer = name;
  dialogs.save_type = modern ? testing::FixedDialogs::kModernAsmFiles : testing::FixedDialogs::kAsmFiles;
  form.Save1->trigger();
  std::string report = dialogs.last_error_text;
  // The window names the file after the message, and why (the window core's tests); the
  // report compared is the message, as the command line gives it.
  if (const std::size_t named = report.find(": " + name); named != std::string::npos) {
    report = report.substr(0, named) + ".";
  }
  if (dialogs.errors_shown != 1) report += " (" + std::to_string(dialogs.errors_shown) + " shown)";
  const Lines after = shown_lines(*form.ListBox2);
  const bool end_added = after.size() == rows_before + 1 && after.back() == "end";
  if (!end_added && after.size() != rows_before) report += " (the output list changed)";
  return {report, end_added};
}

class WindowSaveFaultTest : public ::testing::TestWithParam<WindowSaveFaultRow> {};

TEST_P(WindowSaveFaultTest, ReportsTheErrorAndLeavesTheFilesAlone) {
  const WindowSaveFaultRow& row = GetParam();
  if (!testing::possible(row.fault.surroundings)) {
    GTEST_SKIP() << "no small file system can be mounted here: it takes root";
  }
  // The listing where the user nobody reads it, outside the folder the fault makes.
  const testing::TempFolder listing_folder;
  ASSERT_EQ(::chmod(listing_folder.path().c_str(), 0755), 0);
  const std::string listing = listing_folder.write("listing.lst", testing::fault_listing());
  const testing::TempFolder folder;
  // In a child process, which keeps its user, limits and mounts to itself; an alarm ends
  // it if it hangs.
  EXPECT_EQ(testing::verdict_of_child([&] {
              ::alarm(60);
              return testing::save_fault_differences(
                  row.fault, folder, [&](const std::string& name) {
                    return save_in_window(listing, name, row.modern);
                  });
            }),
            "");
}

INSTANTIATE_TEST_SUITE_P(Window, WindowSaveFaultTest, ::testing::ValuesIn(window_save_fault_rows()),
                         [](const ::testing::TestParamInfo<WindowSaveFaultRow>& row) {
                           return row_name(row.param);
                         });

// A signal in the middle of the window's Save: the file size limit stops the writing
// past kWrittenBefore bytes with SIGXFSZ, whose handler raises the signal under test. The
// window dies of it with no temporary file left, and the target keeps its bytes.
class SignalDuringWindowSaveTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringWindowSaveTest, RemovesTheTemporaryFileAndKeepsTheTarget) {
  constexpr std::size_t kWrittenBefore = 256 * 1024;
  const int signal = GetParam();
  const testing::TempFolder folder;
  std::string listing;
  while (listing.size() < 4 * kWrittenBefore) listing += kListing;
  const std::string listing_name = folder.write("listing.lst", listing);
  const std::string target = folder.write("1.asm", "earlier source\r\n");

  const std::string verdict = testing::verdict_of_child([&]() -> std::string {
    ::alarm(60);
    testing::FixedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.open_answer = listing_name;
    form.d1->trigger();
    if (dialogs.errors_shown != 0) return "the listing did not load";
    if (!testing::raise_signal_past_file_size(kWrittenBefore, signal)) return "no file size limit";
    dialogs.save_answer = target;
    form.Save1->trigger();
    return "the Save ended, with " + std::to_string(dialogs.errors_shown) + " error reports";
  });
  EXPECT_EQ(verdict, "the child process died of signal " + std::to_string(signal));
  // By names and the target's bytes: a report of whole files this large would take long.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder.contents()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"1.asm", "listing.lst"})) << "no temporary file";
  EXPECT_EQ(testing::read_file(target), "earlier source\r\n");
}

INSTANTIATE_TEST_SUITE_P(Window, SignalDuringWindowSaveTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(::sigabbrev_np(row.param));
                         });

}  // namespace
}  // namespace talvex
