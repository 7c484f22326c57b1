// A temporary name already taken (EEXIST) as a Save or talvex-convert -o replaces a file:
// another name is tried, the file is still replaced (a new file takes its place, so a
// failure midway could not have cost its old bytes) and never written in place, and the
// files of the other program that took those names stay as they were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "files/source_file.h"
#include "files/system_calls.h"
#include "reliability/convert_process.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::TempFolder;

// Names taken before the program can make them: fewer than it tries.
constexpr int kTaken = 3;
// What the other program wrote into the files of the names it took.
constexpr char kTakenBytes[] = "another program's file\n";

const std::string kListing = testing::listing_line("0150", "C3", "jp", "0153") + "\r\n" +
                             testing::listing_line("0153", "AF", "xor", "a") + "\r\n";
const std::string kOldSource = "earlier source\r\n";

// The names taken in this process, for the Save of the files, and whether a file without
// a name is refused here, as by a file system that cannot make one.
std::vector<std::string> taken_here;
bool unnamed_refused = false;
SystemCalls system_calls_before = system_calls;

// "Another program" makes `name` a moment before this one would, the first kTaken times.
void take_first(int folder, const char* name) {
  if (taken_here.size() >= kTaken) return;
  const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, kTakenBytes, sizeof kTakenBytes - 1);
  ::close(fd);
  taken_here.emplace_back(name);
}

// A file made exclusively under a new name is taken first, so that the call fails with
// EEXIST; a file without a name fails with EOPNOTSUPP where they are refused.
int openat_after_another(int folder, const char* name, int flags, mode_t mode) {
  if (unnamed_refused && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) take_first(folder, name);
  return system_calls_before.openat(folder, name, flags, mode);
}

// The same for a file made without a name and given one when it is complete.
int linkat_after_another(int from_folder, const char* from, int to_folder, const char* to,
                         int flags) {
  take_first(to_folder, to);
  return system_calls_before.linkat(from_folder, from, to_folder, to, flags);
}

ino_t inode_of(const std::string& name) {
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The last part of each name.
std::vector<std::string> base_names(const std::vector<std::string>& names) {
  std::vector<std::string> bases;
  for (const std::string& name : names) bases.push_back(name.substr(name.rfind('/') + 1));
  return bases;
}

// One way of saving a listing's source into a file, in one form, on a file system that
// makes files without a name until they are complete, or on one that cannot.
struct SaveWay {
  bool modern;
  bool by_convert;  // talvex-convert -o, else the Save of the files
  bool unnamed_refused;
};

std::string way_name(const SaveWay& way) {
  return std::string(way.modern ? "Modern" : "Classic") +
         (way.by_convert ? "ByConvert" : "BySourceFile") +
         (way.unnamed_refused ? "WithoutUnnamedFiles" : "");
}

void PrintTo(const SaveWay& way, std::ostream* out) { *out << way_name(way); }

std::vector<SaveWay> save_ways() {
  std::vector<SaveWay> ways;
  for (const bool without_unnamed : {false, true}) {
    for (const bool by_convert : {false, true}) {
      for (const bool modern : {false, true}) ways.push_back({modern, by_convert, without_unnamed});
    }
  }
  return ways;
}

class TakenNameTest : public ::testing::TestWithParam<SaveWay> {
 protected:
  void TearDown() override {
    system_calls = system_calls_before;
    taken_here.clear();
    unnamed_refused = false;
  }

  // Saves the listing into `target`, the first kTaken temporary names taken when `taken`;
  // gives the error, and fills `taken_names` with the names that were taken.
  std::string save(const std::string& target, bool taken, std::vector<std::string>& taken_names) {
    const SaveWay& way = GetParam();
    if (!way.by_convert) {
      if (taken) {
        system_calls.openat = openat_after_another;
        system_calls.linkat = linkat_after_another;
        unnamed_refused = way.unnamed_refused;
      }
      std::string error;
      try {
        save_source(target, kListing, way.modern ? SourceForm::kModern : SourceForm::kClassic, {},
                    [] {});
      } catch (const std::exception& failure) {
        error = failure.what();
      }
      system_calls = system_calls_before;
      taken_names = base_names(taken_here);
      taken_here.clear();
      return error;
    }
    const std::string log = elsewhere_.file("taken.log");
    std::vector<std::string> command = {"env"};
    if (taken) {
      const char* sanitizer = std::getenv("ASAN_OPTIONS");
      command.insert(
          command.end(),
          {std::string("LD_PRELOAD=") + TALVEX_TAKEN_NAMES_PRELOAD,
           "TALVEX_TAKEN_NAMES=" + std::to_string(kTaken), "TALVEX_TAKEN_NAMES_LOG=" + log,
           std::string("TALVEX_NO_UNNAMED_FILES=") + (way.unnamed_refused ? "1" : "0"),
           // The preloaded library comes before AddressSanitizer's own.
           std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") +
               ":verify_asan_link_order=0"});
    }
    command.insert(command.end(), {TALVEX_CONVERT, elsewhere_.write("listing.lst", kListing), "-o",
                                   target, "--dialect", way.modern ? "modern" : "classic"});
    const testing::ConvertResult result =
        testing::run_convert(command, testing::StandardOutput::kFile);
    std::vector<std::string> lines;
    const std::string logged = testing::read_file(log);
    for (std::size_t at = 0; at < logged.size();) {
      const std::size_t end = logged.find('\n', at);
      lines.push_back(logged.substr(at, end - at));
      at = end + 1;
    }
    std::filesystem::remove(log);
    taken_names = base_names(lines);
    return result.exit_status == 0
               ? result.standard_error
               : "status " + std::to_string(result.exit_status) + ": " + result.standard_error;
  }

  TempFolder folder_;
  TempFolder elsewhere_;  // the listing and the log, away from the folder of the target
};

TEST_P(TakenNameTest, AnotherNameIsTriedAndTheFileIsStillReplaced) {
  std::vector<std::string> taken;
  // What this way writes where nothing is taken.
  const std::string fresh = elsewhere_.file("fresh.asm");
  ASSERT_EQ(save(fresh, false, taken), "");
  const std::string source = testing::read_file(fresh);
  ASSERT_NE(source, "");
  ASSERT_TRUE(taken.empty());

  const std::string target = folder_.write("old.asm", kOldSource);
  const ino_t old_inode = inode_of(target);
  EXPECT_EQ(save(target, true, taken), "");

  ASSERT_EQ(taken.size(), std::size_t{kTaken}) << "the names were taken first";
  EXPECT_EQ(testing::read_file(target), source);
  EXPECT_NE(inode_of(target), old_inode) << "written in place";
  std::map<std::string, std::string> expected = {{"old.asm", source}};
  for (const std::string& name : taken) expected[name] = kTakenBytes;
  EXPECT_EQ(folder_.contents(), expected) << "the other program's files kept, no other file";
}

INSTANTIATE_TEST_SUITE_P(Save, TakenNameTest, ::testing::ValuesIn(save_ways()),
                         [](const ::testing::TestParamInfo<SaveWay>& row) {
                           return way_name(row.param);
                         });

}  // namespace
}  // namespace talvex
