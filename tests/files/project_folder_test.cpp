#include "files/project_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "errors/error.h"
#include "files/system_calls.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Contents = std::map<std::string, std::string>;

// Writes a project of `files` (name and bytes) into `folder`.
void write_project(const std::string& folder, const Contents& files) {
  ProjectFolder project(folder);
  for (const auto& [name, bytes] : files) project.create(name).write(bytes);
  project.commit();
}

const Contents kOld = {{"bank_000.asm", "old 0"}, {"bank_001.asm", "old 1"}};
// A file in a folder of the project too, as its images are.
const Contents kNew = {{"bank_000.asm", "new 0"}, {"gfx/tiles.png", "new tiles"}, {"ram.asm", "new ram"}};

// What a folder holds, without the manifest.
Contents files_of(const testing::TempFolder& folder) {
  Contents contents = folder.contents();
  std::erase_if(contents, [](const auto& entry) { return entry.first.starts_with("p/."); });
  return contents;
}

Contents in_folder(const Contents& files) {
  Contents contents = {{"p", "<folder>"}};
  for (const auto& [name, bytes] : files) {
    contents["p/" + name] = bytes;
    if (name.find('/') != std::string::npos) contents["p/" + name.substr(0, name.find('/'))] = "<folder>";
  }
  return contents;
}

TEST(ProjectFolder, ReplacesTheProjectWrittenBeforeWhole) {
  const testing::TempFolder folder;
  write_project(folder.file("p"), kOld);
  EXPECT_EQ(files_of(folder), in_folder(kOld));
  write_project(folder.file("p"), kNew);
  EXPECT_EQ(files_of(folder), in_folder(kNew));
  EXPECT_EQ(testing::read_file(folder.file("p/.talvex-project")).find("bank_001"), std::string::npos);
  // The folder whose files the project no longer has goes with them.
  write_project(folder.file("p"), kOld);
  EXPECT_EQ(files_of(folder), in_folder(kOld));
}

TEST(ProjectFolder, OneNotCommittedLeavesTheFolderAsItWas) {
  const testing::TempFolder folder;
  write_project(folder.file("p"), kOld);
  const Contents before = folder.contents();
  {
    ProjectFolder project(folder.file("p"));
    project.create("bank_000.asm").write("new");
    project.create("gfx/tiles.png").write("new");
  }
  EXPECT_EQ(folder.contents(), before);
  {
    ProjectFolder project(folder.file("q"));
    project.create("bank_000.asm").write("new");
    project.create("gfx/tiles.png").write("new");
  }
  EXPECT_EQ(folder.contents(), before) << "the folder made goes again";
}

TEST(ProjectFolder, AFileOfTheUsersInTheFolderIsRefused) {
  const testing::TempFolder folder;
  write_project(folder.file("p"), kOld);
  folder.write("p/ram.asm", "the user's");
  const Contents before = folder.contents();
  {
    ProjectFolder project(folder.file("p"));
    EXPECT_THROW(project.create("ram.asm"), Error);
  }
  EXPECT_EQ(folder.contents(), before);
}

std::atomic<int> fsyncs_before_signal{0};
int signal_to_send = 0;

// Sends the signal at the n-th flush: of a file being written (the files are flushed
// several at a time), or of the folder once every file is in place.
int fsync_then_signal(int fd) {
  if (--fsyncs_before_signal == 0) ::raise(signal_to_send);
  return ::fsync(fd);
}

struct SignalCase {
  int signal;
  int fsyncs;        // the flush that the signal comes at
  bool new_project;  // what the folder holds after
};

class ProjectFolderSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProjectFolderSignalTest, ASignalLeavesTheOldProjectOrTheNewOneWholeAndNoStaging) {
  const testing::TempFolder folder;
  write_project(folder.file("p"), kOld);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal_to_send = GetParam().signal;
    fsyncs_before_signal = GetParam().fsyncs;
    system_calls.fsync = fsync_then_signal;
    write_project(folder.file("p"), kNew);
    ::_exit(0);  // the signal should have ended it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  // No staging folder is left: files_of keeps every name but the hidden ones, which
  // the contents list under their own names.
  for (const auto& [name, bytes] : folder.contents()) {
    EXPECT_EQ(name.find(".talvex-staging"), std::string::npos) << name;
  }
  EXPECT_EQ(files_of(folder), in_folder(GetParam().new_project ? kNew : kOld));
}

// kNew is three files and the manifest: four flushes of files, then gfx's and the
// folder's, once the files are in place.
INSTANTIATE_TEST_SUITE_P(Signals, ProjectFolderSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, 1, false},
                                           SignalCase{SIGINT, 2, false},
                                           SignalCase{SIGHUP, 4, false},
                                           SignalCase{SIGTERM, 5, true},
                                           SignalCase{SIGINT, 6, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& row) {
                           return std::string(::sigabbrev_np(row.param.signal)) + "_AtFlush" +
                                  std::to_string(row.param.fsyncs);
                         });

}  // namespace
}  // namespace talvex
