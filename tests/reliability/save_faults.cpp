#include "reliability/save_faults.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "support/child_process.h"
#include "support/sample_listings.h"

namespace talvex::testing {

namespace {

// Calls enough that the classic source (13 bytes a call) passes both limits while it
// fits in one write buffer, and that the modern one's DEF lines (21 bytes each) take
// it past the buffer's first flush.
constexpr unsigned kCalls = 6000;

std::string hex4(unsigned value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04X", value & 0xFFFFu);
  return text.data();
}

// The old source in a folder that nobody may enter and read but not write, when
// `existing` as a file that nobody may not write either.
std::string in_locked_folder(const TempFolder& folder, bool existing) {
  ::chmod(folder.path().c_str(), 0755);
  const std::string locked = folder.file("locked");
  std::filesystem::create_directory(locked);
  const std::string name = locked + "/old.asm";
  if (existing) {
    folder.write("locked/old.asm", old_source());
    ::chmod(name.c_str(), 0444);
  }
  ::chmod(locked.c_str(), 0555);
  return name;
}

const SaveFault kSaveFaults[] = {
    {"DiskFull", Surroundings::kAsIs, [](const TempFolder&) { return std::string("/dev/full"); },
     "Disk full", "Disk full.", true},
    {"FileSystemFullUnderExistingFile", Surroundings::kSmallFileSystem,
     [](const TempFolder& folder) { return folder.write("old.asm", old_source()); }, "Disk full",
     "Disk full.", true},
    {"FileTooLargeOverExistingFile", Surroundings::kFileSizeLimit,
     [](const TempFolder& folder) { return folder.write("old.asm", old_source()); },
     "%s cannot grow so large: the size limit of this session (ulimit -f) or of its file system "
     "stops it",
     "%s cannot grow so large: the size limit of this session (ulimit -f) or of its file system "
     "stops it.",
     true},
    {"Folder", Surroundings::kAsIs,
     [](const TempFolder& folder) {
       const std::string name = folder.file("1.asm");
       std::filesystem::create_directory(name);
       return name;
     },
     "File access denied", "File access denied.", false,
     "%s is a folder; name a file in it to write the source to."},
    {"IntoMissingFolder", Surroundings::kAsIs,
     [](const TempFolder& folder) { return folder.file("no-such-folder/1.asm"); },
     "Invalid filename", "Invalid filename.", false},
    {"IntoUnwritableFolder", Surroundings::kAsNobody,
     [](const TempFolder& folder) { return in_locked_folder(folder, false); }, "File access denied",
     "File access denied.", false},
    {"OverUnwritableFileInUnwritableFolder", Surroundings::kAsNobody,
     [](const TempFolder& folder) { return in_locked_folder(folder, true); }, "File access denied",
     "File access denied.", false},
    // A read-only file system stops root too, and says so (EROFS) as it refuses.
    {"OverFileOnReadOnlyFileSystem", Surroundings::kReadOnlyFileSystem,
     [](const TempFolder& folder) { return folder.write("old.asm", old_source()); },
     "File access denied", "File access denied.", false},
    {"NewFileOnReadOnlyFileSystem", Surroundings::kReadOnlyFileSystem,
     [](const TempFolder& folder) { return folder.file("1.asm"); }, "File access denied",
     "File access denied.", false},
    {"OverUnwritableFileInWritableFolder", Surroundings::kAsNobody,
     [](const TempFolder& folder) {
       // Renaming over it would work here; Save still may not replace what it may not write.
       ::chmod(folder.path().c_str(), 0777);
       const std::string name = folder.write("old.asm", old_source());
       ::chmod(name.c_str(), 0444);
       return name;
     },
     "File access denied", "File access denied.", false},
};

}  // namespace

const std::string& old_source() {
  static const std::string bytes(100 << 10, 'o');
  return bytes;
}

const std::string& fault_listing() {
  static const std::string bytes = [] {
    std::string listing;
    for (unsigned i = 0; i < kCalls; ++i) {
      listing += listing_line(hex4(0x0150 + 3 * i), "CD", "call", hex4(0xC000 + i)) + "\r\n";
    }
    return listing;
  }();
  return bytes;
}

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

std::span<const SaveFault> save_faults() { return kSaveFaults; }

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

bool enter_before_files(Surroundings surroundings, const TempFolder& folder) {
  return (surroundings != Surroundings::kSmallFileSystem &&
          surroundings != Surroundings::kReadOnlyFileSystem) ||
         mount_small_file_system(folder.path().string(), kSmallFileSystem);
}

bool enter_after_files(Surroundings surroundings, const TempFolder& folder) {
  switch (surroundings) {
    case Surroundings::kAsNobody:
      return become_nobody();
    case Surroundings::kFileSizeLimit:
      return limit_file_size(kFileSizeLimit);
    case Surroundings::kReadOnlyFileSystem:
      return make_read_only(folder.path().string());
    default:
      return true;
  }
}

bool possible(Surroundings surroundings) {
  return (surroundings != Surroundings::kSmallFileSystem &&
          surroundings != Surroundings::kReadOnlyFileSystem) ||
         small_file_systems_available();
}

std::string filled_with_name(std::string text, const std::string& name) {
  if (const std::size_t mark = text.find("%s"); mark != std::string::npos) {
    text.replace(mark, 2, name);
  }
  return text;
}

std::string save_fault_differences(const SaveFault& fault, const TempFolder& folder,
                                   const std::function<SaveOutcome(const std::string&)>& save,
                                   bool by_convert) {
  if (!enter_before_files(fault.surroundings, folder)) return "no small file system";
  const std::string name = fault.prepare(folder);
  const std::map<std::string, std::string> files_before = folder.contents();
  const std::filesystem::file_type type_before = std::filesystem::symlink_status(name).type();
  if (!enter_after_files(fault.surroundings, folder)) return "could not make the surroundings";

  const SaveOutcome outcome = save(name);

  std::string differences;
  const char* report = by_convert && fault.convert_report ? fault.convert_report : fault.report;
  if (outcome.report != filled_with_name(report, name)) differences += " report \"" + outcome.report + "\";";
  if (outcome.said_created && *outcome.said_created != fault.end_marker_added) {
    differences += " said created: " + std::to_string(*outcome.said_created) + ";";
  }
  if (const std::string changed = changes(files_before, folder.contents()); !changed.empty()) {
    differences += changed + ";";
  }
  if (std::filesystem::symlink_status(name).type() != type_before) {
    differences += " " + name + " is another kind of file now;";
  }
  return differences;
}

}  // namespace talvex::testing
