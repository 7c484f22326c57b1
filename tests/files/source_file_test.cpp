#include "files/source_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <vector>

#include "files/file_descriptor.h"
#include "files/io_error.h"
#include "support/child_process.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"

namespace talvex {
namespace {

using testing::listing_line;
using testing::read_file;

class SourceFileTest : public ::testing::Test {
 protected:
  // Saves and gives the message of the error, or "" when it saved; counts the calls
  // that say the file was created.
  std::string save_error(const std::string& file_name, std::string_view listing,
                         SourceForm form = SourceForm::kClassic) {
    try {
      save_source(file_name, listing, form, {}, [this] { ++created_; });
      return "";
    } catch (const IoError& error) {
      return error.what();
    }
  }

  testing::TempFolder folder_;
  int created_ = 0;
};

const std::string kListing = listing_line("0150", "C3 53 01", "jp", "0153") + "\r\n" +
                             listing_line("0153", "E0 40", "ld", "(FF00+40),a", "; off") + "\n" +
                             listing_line("0155", "CD 00 40", "call", "4000") + "\r";

TEST_F(SourceFileTest, WritesEachLineOfTheChosenFormWithCrLfAndNothingElse) {
  struct Case {
    std::string listing;
    SourceForm form;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {kListing, SourceForm::kClassic,
       " jp   L0153\r\nL0153:\r\n ldio [$40],a    ; off\r\n call L4000\r\n"},
      {kListing, SourceForm::kModern,
       "SECTION \"code_0150\", ROM0[$0150]\r\n jp   L0153\r\nL0153:\r\n ldh  [rLCDC],a    ; off\r\n"
       " call L4000\r\nDEF L4000 EQU $4000\r\nDEF rLCDC EQU $FF40\r\n"},
      {"", SourceForm::kClassic, ""},
      {"", SourceForm::kModern, ""},
      {"\r\n", SourceForm::kClassic, "\r\n"},
      // Nothing after the listing's first end marker is converted.
      {kListing + "\nend\n" + kListing, SourceForm::kClassic,
       " jp   L0153\r\nL0153:\r\n ldio [$40],a    ; off\r\n call L4000\r\n"},
  };
  for (const Case& c : cases) {
    const std::string name = folder_.file("out.asm");
    created_ = 0;
    EXPECT_EQ(save_error(name, c.listing, c.form), "");
    EXPECT_EQ(read_file(name), c.bytes) << '|' << c.listing << '|';
    EXPECT_EQ(created_, 1);
  }
}

TEST_F(SourceFileTest, ReplacesAFileThatExistsAndWritesLargeOutputWhole) {
  const std::string name = folder_.write("out.asm", std::string(5'000'000, 'x'));
  const std::string listing = testing::random_listing(11, 60'000) + std::string(300'000, 'y');
  EXPECT_EQ(save_error(name, listing), "");
  const std::string written = read_file(name);
  EXPECT_EQ(written, testing::reference_convert(listing));
  // Every listing line, the long one last, gave at least one line of the file.
  EXPECT_GE(testing::source_line_count(written), testing::reference_split(listing).size());
  EXPECT_GT(written.size(), 5U * 128 * 1024) << "many times the write buffer";
  // The modern form keeps the comment whole, here longer than the write buffer.
  const std::string long_comment =
      listing_line("0150", "C3 50 01", "jp", "0150", std::string(300'000, 'c'));
  EXPECT_EQ(save_error(name, long_comment, SourceForm::kModern), "");
  EXPECT_EQ(read_file(name), "SECTION \"code_0150\", ROM0[$0150]\r\nL0150:\r\n jp   L0150    ; " +
                                 std::string(300'000, 'c') + "\r\n");
}

TEST_F(SourceFileTest, AFileThatCannotBeCreatedIsNeverSaidToBeCreated) {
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
        Case{folder_.file("loop-a"),
             "Cannot reach " + folder_.file("loop-a") + ": its symbolic links lead round in a loop"},
        Case{folder_.file("dangling"), "Invalid filename"}}) {
    created_ = 0;
    EXPECT_EQ(save_error(c.name, kListing), c.message) << c.name;
    EXPECT_EQ(created_, 0) << c.name;
    EXPECT_EQ(folder_.contents(), files) << c.name << ": no file appears";
  }
}

TEST_F(SourceFileTest, AFullDiskIsReportedAfterTheFileWasCreated) {
  EXPECT_EQ(save_error("/dev/full", kListing), "Disk full");
  EXPECT_EQ(created_, 1);
}

TEST_F(SourceFileTest, NoDescriptorLeftIsTooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime opens a pipe of its own to check memory before it reports.
  GTEST_SKIP() << "without file descriptors the sanitizers' runtime cannot check memory";
#endif
  const std::string existing = folder_.write("old.asm", "earlier source\r\n");
  for (const std::string& name : {folder_.file("new.asm"), existing}) {
    const auto files = folder_.contents();
    // In a child whose limit is the descriptors it holds, so that every open fails.
    EXPECT_EQ(
        testing::verdict_of_child([&]() -> std::string {
          const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
          if (lowest_free < 0) return "no descriptor to start with";
          ::close(lowest_free);
          const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
          if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return "no limit";
          const std::string message = save_error(name, kListing);
          if (message != "Too many open files") return "message \"" + message + "\"";
          return created_ == 0 ? "" : "said created";
        }),
        "")
        << name;
    EXPECT_EQ(folder_.contents(), files) << name << ": no file appears or changes";
  }
}

TEST_F(SourceFileTest, AFolderThatCannotBeWrittenIsAccessDenied) {
  // Permission bits do not stop root, so the save runs in a child that is nobody.
  const std::string locked = folder_.file("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(testing::kNobody) != 0 ||
                             ::setuid(testing::kNobody) != 0)) {
      ::_exit(2);
    }
    const bool denied = save_error(locked + "/out.asm", kListing) == "File access denied";
    ::_exit(denied && created_ == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved or wrong message, 2: could not drop root";
  EXPECT_FALSE(std::filesystem::exists(locked + "/out.asm"));
}

// Save never waits for a pipe's reader: one that nothing reads cannot be written, as a
// file without write permission; one with a reader gets the whole source.
TEST_F(SourceFileTest, APipeIsWrittenOnlyWhileSomethingReadsIt) {
  const std::string pipe = folder_.file("pipe.asm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    const testing::Watchdog watchdog("Save to a pipe without a reader", std::chrono::seconds(20));
    EXPECT_EQ(save_error(pipe, kListing), "File access denied");
  }
  EXPECT_EQ(created_, 0);

  const std::string file = folder_.file("file.asm");
  ASSERT_EQ(save_error(file, kListing), "");
  // A reader that is there before the Save; the source fits the pipe's buffer.
  FileDescriptor reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_GE(reader.get(), 0);
  EXPECT_EQ(save_error(pipe, kListing), "");
  EXPECT_EQ(created_, 2);
  std::string written(4096, '\0');
  const ssize_t got = ::read(reader.get(), written.data(), written.size());
  ASSERT_GT(got, 0);
  written.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(written, read_file(file));
}

struct SignalDuringSave {
  const char* name;
  int signal;
  bool ignored;  // the program ignores it, and the Save goes on to its end
};

void PrintTo(const SignalDuringSave& row, std::ostream* out) { *out << row.name; }

class SignalDuringSaveTest : public ::testing::TestWithParam<SignalDuringSave> {};

// The signal comes in the middle of the writing: the file size limit stops the write past
// kWrittenBefore bytes with SIGXFSZ, whose handler raises the signal under test.
TEST_P(SignalDuringSaveTest, RemovesTheTemporaryFileAndKeepsTheTarget) {
  constexpr std::size_t kWrittenBefore = 256 * 1024;
  const SignalDuringSave& row = GetParam();
  const testing::TempFolder folder;
  const std::string target = folder.write("1.asm", "earlier source\r\n");
  std::string listing;
  while (listing.size() < 4 * kWrittenBefore) listing += kListing + "\n";
  const auto before = folder.contents();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // a child that hangs ends instead
    // An ignored signal comes once the file is made, and no limit stops the Save.
    const bool ready = row.ignored
                           ? std::signal(row.signal, SIG_IGN) != SIG_ERR
                           : testing::raise_signal_past_file_size(kWrittenBefore, row.signal);
    if (!ready) ::_exit(2);
    try {
      save_source(target, listing, SourceForm::kClassic, {}, [&row] {
        if (row.ignored) ::raise(row.signal);
      });
    } catch (const std::exception&) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (row.ignored) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_GT(read_file(target).size(), kWrittenBefore) << "the Save went on to its end";
    return;
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), row.signal);
  EXPECT_EQ(folder.contents(), before) << "no temporary file, and the target kept its bytes";
}

INSTANTIATE_TEST_SUITE_P(Save, SignalDuringSaveTest,
                         ::testing::Values(SignalDuringSave{"Term", SIGTERM, false},
                                           SignalDuringSave{"Interrupt", SIGINT, false},
                                           SignalDuringSave{"HangUp", SIGHUP, false},
                                           SignalDuringSave{"IgnoredHangUp", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalDuringSave>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace talvex
