#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "converter/source_form.h"
#include "support/temp_folder.h"

namespace talvex::testing {

// What a Save runs as or on, besides the files its fault makes.
enum class Surroundings {
  kAsIs,
  kAsNobody,            // whom permission bits stop
  kFileSizeLimit,       // no file may grow past kFileSizeLimit: writes fail midway
  kSmallFileSystem,     // the folder is a file system of kSmallFileSystem bytes
  kReadOnlyFileSystem,  // the same, read-only once the fault's files are made
};

inline constexpr std::size_t kFileSizeLimit = 64 << 10;
inline constexpr std::size_t kSmallFileSystem = 160 << 10;

// A file Save replaces: the small file system holds it, but not the output beside it.
const std::string& old_source();

// A listing of calls to addresses that no line carries: its classic source outgrows the
// file size limit and the small file system's room beside the old source, and its
// modern source writes one DEF line for each call after the converted lines, past the
// first flush of the write buffer, so a Save fails after them as well.
const std::string& fault_listing();

// One way a Save fails: the condition, and what the user is told.
struct SaveFault {
  const char* name;
  Surroundings surroundings;
  // Makes the condition in `folder` and gives the file name the user picked.
  std::string (*prepare)(const TempFolder& folder);
  // The message and its report; %s stands for the file's name.
  const char* message;
  const char* report;
  // Creating fails before the window's end marker goes in; writing fails after it.
  bool end_marker_added;
  // talvex-convert's report, where it says more than the Save's.
  const char* convert_report = nullptr;
};

// `text` with `name` in place of its %s.
std::string filled_with_name(std::string text, const std::string& name);

void PrintTo(const SaveFault& fault, std::ostream* out);

std::span<const SaveFault> save_faults();

// Names added, removed or changed between two looks at a folder.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after);

// Makes the surroundings in this child process, in two steps around making the files: a
// file system must be there before them, a user or a limit must come after. False when
// it cannot be done.
bool enter_before_files(Surroundings surroundings, const TempFolder& folder);
bool enter_after_files(Surroundings surroundings, const TempFolder& folder);

// Whether the surroundings can be made on this machine.
bool possible(Surroundings surroundings);

// How a Save ended: the error report the user saw ("" for none) and, where the way of
// saving shows it, whether it said that the file was created.
struct SaveOutcome {
  std::string report;
  std::optional<bool> said_created;
};

// Saves `fault_listing()` in `form` to the name the fault's condition gives, in its
// surroundings, with `save(name)`, and gives what is not as it should be: the report,
// whether the file was said to be created, and every file in `folder`, which keeps its
// bytes while no other appears. To be run in a child process.
std::string save_fault_differences(const SaveFault& fault, const TempFolder& folder,
                                   const std::function<SaveOutcome(const std::string&)>& save,
                                   bool by_convert = false);

}  // namespace talvex::testing
