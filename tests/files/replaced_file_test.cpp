#include "files/replaced_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/io_error.h"
#include "files/system_calls.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Contents = std::map<std::string, std::string>;
using testing::read_file;

const std::string kOld = "earlier source\r\n";
const std::string kNew = " jp   L0153\r\nL0153:\r\n";

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) throw std::runtime_error("write failed");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Writes `bytes` through a ReplacedFile and commits; gives the error message, or "".
std::string save(const std::string& name, std::string_view bytes) {
  try {
    ReplacedFile file(name);
    write_all(file.fd(), bytes);
    file.commit();
    return "";
  } catch (const IoError& error) {
    return error.what();
  }
}

struct stat status_of(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) throw std::runtime_error("no file " + name);
  return status;
}

class ReplacedFileTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

TEST_F(ReplacedFileTest, TheTargetShowsNoNewByteBeforeCommitAndAllAfter) {
  struct Case {
    const char* what;
    bool existed;
    bool committed;
  };
  for (const Case& c :
       {Case{"existing, committed", true, true}, Case{"existing, dropped", true, false},
        Case{"new, committed", false, true}, Case{"new, dropped", false, false}}) {
    const std::string name = folder_.file("out.asm");
    std::filesystem::remove(name);
    if (c.existed) folder_.write("out.asm", kOld);
    const Contents before = folder_.contents();
    {
      ReplacedFile file(name);
      write_all(file.fd(), kNew);
      EXPECT_EQ(std::filesystem::exists(name), c.existed) << c.what;
      EXPECT_EQ(read_file(name), c.existed ? kOld : "") << c.what;
      if (c.committed) file.commit();
    }
    Contents expected = before;
    if (c.committed) expected["out.asm"] = kNew;
    EXPECT_EQ(folder_.contents(), expected) << c.what << ": and no other file";
  }
}

TEST_F(ReplacedFileTest, AReplacedFileKeepsItsPermissionBits) {
  for (const mode_t mode : std::initializer_list<mode_t>{0640, 0600, 0604, 0755, 02750, 04750}) {
    const std::string name = folder_.write("out.asm", kOld);
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    EXPECT_EQ(save(name, kNew), "");
    EXPECT_EQ(read_file(name), kNew);
    EXPECT_EQ(status_of(name).st_mode & 07777, mode) << std::oct << mode;
  }
}

// Root writes a file that its bits keep from writing, and the bits stay; any other user
// is refused, and the file keeps its bytes.
TEST_F(ReplacedFileTest, AReadOnlyFileIsReplacedByRootAloneAndStaysReadOnly) {
  const std::string name = folder_.write("out.asm", kOld);
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  const bool root = ::geteuid() == 0;
  EXPECT_EQ(save(name, kNew), root ? "" : "File access denied");
  EXPECT_EQ(read_file(name), root ? kNew : kOld);
  EXPECT_EQ(status_of(name).st_mode & 07777, 0444U);
  EXPECT_EQ(folder_.contents(), (Contents{{"out.asm", root ? kNew : kOld}}));
}

TEST_F(ReplacedFileTest, ANewFileGetsTheModeTheUmaskLeaves) {
  const std::string name = folder_.file("out.asm");
  for (const mode_t mask : std::initializer_list<mode_t>{022, 027, 077, 0}) {
    std::filesystem::remove(name);
    const mode_t previous = ::umask(mask);
    const std::string message = save(name, kNew);
    ::umask(previous);
    EXPECT_EQ(message, "");
    EXPECT_EQ(status_of(name).st_mode & 07777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(ReplacedFileTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string name = folder_.write("out.asm", kOld);
  ASSERT_EQ(::chown(name.c_str(), testing::kNobody, testing::kNobody), 0);
  // Set-user-ID survives only if the owner is set before the mode.
  ASSERT_EQ(::chmod(name.c_str(), 04754), 0);
  EXPECT_EQ(save(name, kNew), "");
  const struct stat status = status_of(name);
  EXPECT_EQ(status.st_uid, testing::kNobody);
  EXPECT_EQ(status.st_gid, testing::kNobody);
  EXPECT_EQ(status.st_mode & 07777, 04754U);
  EXPECT_EQ(read_file(name), kNew);
}

TEST_F(ReplacedFileTest, ASymbolicLinkStaysAndTheFileItPointsToGetsTheBytes) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, where it points
    std::string saved_as;
    std::string written;  // the file that gets the bytes
  };
  const std::vector<Case> cases = {
      {"absolute link", {{"link.asm", "<folder>/real/out.asm"}}, "link.asm", "real/out.asm"},
      {"relative link upwards",
       {{"sub/link.asm", "../real/out.asm"}},
       "sub/link.asm",
       "real/out.asm"},
      {"link to a link",
       {{"sub/link.asm", "../real/out.asm"}, {"link2.asm", "sub/link.asm"}},
       "link2.asm",
       "real/out.asm"},
      {"link to a file not there yet",
       {{"sub/link.asm", "../real/new.asm"}},
       "sub/link.asm",
       "real/new.asm"},
  };
  for (const Case& c : cases) {
    const testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "real");
    std::filesystem::create_directory(folder.path() / "sub");
    const std::string real = folder.write("real/out.asm", kOld);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    for (auto [link, points_to] : c.links) {
      if (points_to.starts_with("<folder>")) points_to.replace(0, 8, folder.path().string());
      std::filesystem::create_symlink(points_to, folder.file(link));
    }
    Contents expected = folder.contents();
    expected[c.written] = kNew;

    EXPECT_EQ(save(folder.file(c.saved_as), kNew), "") << c.what;

    EXPECT_EQ(folder.contents(), expected) << c.what << ": links kept, no other file";
    if (c.written == "real/out.asm") {
      EXPECT_EQ(status_of(real).st_mode & 07777, 0640U) << c.what;
    }
  }
}

TEST_F(ReplacedFileTest, PipesAndDevicesAreWrittenInPlace) {
  struct Case {
    const char* what;
    mode_t type;
  };
  for (const Case& c : {Case{"pipe", S_IFIFO}, Case{"device", S_IFCHR}}) {
    const std::string name = folder_.file("target");
    std::filesystem::remove(name);
    // A second null device, so that a rename over it would harm nothing.
    if (::mknod(name.c_str(), c.type | 0666, c.type == S_IFCHR ? makedev(1, 3) : 0) != 0) {
      ASSERT_EQ(c.type, S_IFCHR) << "mkfifo failed";
      continue;  // not allowed to make devices here; the pipe still ran
    }
    // The reading end is open first, so that the pipe takes the bytes at once.
    const int reader =
        c.type == S_IFIFO ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;

    EXPECT_EQ(save(name, kNew), "") << c.what;

    if (c.type == S_IFIFO) {
      ASSERT_GE(reader, 0);
      std::string received(kNew.size() + 1, '\0');
      const ssize_t got = ::read(reader, received.data(), received.size());
      ::close(reader);
      received.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
      EXPECT_EQ(received, kNew);
    }
    EXPECT_EQ(status_of(name).st_mode & S_IFMT, c.type) << c.what << " is still one";
    EXPECT_EQ(folder_.contents(), (Contents{{"target", "<other>"}})) << c.what;
  }
}

TEST_F(ReplacedFileTest, WhereNoReplacementCanBeMadeTheFileIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // As nobody, who may write the file but cannot make one that takes its place.
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t owner;
    gid_t group;
    mode_t file_mode;
  };
  for (const Case& c :
       {Case{"folder takes no new file", 0555, testing::kNobody, testing::kNobody, 0644},
        Case{"owner could not be kept", 0777, 0, testing::kNobody, 0664}}) {
    const testing::TempFolder folder;
    const std::string inner = folder.file("inner");
    std::filesystem::create_directory(inner);
    const std::string name = folder.write("inner/out.asm", kOld);
    ASSERT_EQ(::chown(name.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(name.c_str(), c.file_mode), 0);
    ASSERT_EQ(::chmod(inner.c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const ino_t inode = status_of(name).st_ino;

    EXPECT_EQ(testing::verdict_of_child([&] {
                return testing::become_nobody() ? save(name, kNew) : "could not become nobody";
              }),
              "")
        << c.what;

    const struct stat status = status_of(name);
    EXPECT_EQ(status.st_ino, inode) << c.what << ": the same file";
    EXPECT_EQ(status.st_uid, c.owner) << c.what;
    EXPECT_EQ(status.st_mode & 07777, c.file_mode) << c.what;
    EXPECT_EQ(folder.contents(), (Contents{{"inner", "<folder>"}, {"inner/out.asm", kNew}}))
        << c.what;
  }
}

// Refuses to make a file without a name, as a system without O_TMPFILE does.
int openat_without_unnamed_files(int folder, const char* name, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::openat(folder, name, flags, mode);
}

// Where the system makes files without a name, the new file has none until commit(),
// and nothing can outlive the program; elsewhere it is a hidden file beside the target.
// Either way commit() puts the new bytes in place, a new file with the old one's mode,
// and nothing else stays.
TEST_F(ReplacedFileTest, TheNewFileHasNoNameUntilCommitWhereTheSystemAllows) {
  for (const bool unnamed : {true, false}) {
    const testing::TempFolder folder;
    const std::string name = folder.write("out.asm", kOld);
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    const ino_t inode = status_of(name).st_ino;
    const SystemCalls calls = system_calls;
    if (!unnamed) system_calls.openat = openat_without_unnamed_files;
    {
      ReplacedFile file(name);
      write_all(file.fd(), kNew);
      const Contents during = folder.contents();
      if (unnamed) {
        EXPECT_EQ(during, (Contents{{"out.asm", kOld}})) << "a name before commit";
      } else {
        ASSERT_EQ(during.size(), 2U);
        EXPECT_TRUE(during.begin()->first.starts_with(".out.asm.talvex-")) << "no hidden file";
      }
      file.commit();
    }
    system_calls = calls;
    EXPECT_EQ(folder.contents(), (Contents{{"out.asm", kNew}})) << unnamed;
    EXPECT_NE(status_of(name).st_ino, inode) << unnamed << ": replaced, not written in place";
    EXPECT_EQ(status_of(name).st_mode & 07777, 0640U) << unnamed;
  }
}

// A file that can only be written in place (its folder takes no new file) for one whom
// permission bits stop: the user nobody where the tests run as root, else the user
// running them. Gives the file's name; `enter()` makes a child process that user.
struct InPlaceOnly {
  std::string name;
  bool (*enter)();
};

InPlaceOnly in_place_only(const testing::TempFolder& folder) {
  const std::string inner = folder.file("inner");
  std::filesystem::create_directory(inner);
  const std::string name = folder.write("inner/out.asm", kOld);
  const bool root = ::geteuid() == 0;
  if (root && ::chown(name.c_str(), testing::kNobody, testing::kNobody) != 0) return {};
  if (::chmod(inner.c_str(), 0555) != 0 || ::chmod(folder.path().c_str(), 0755) != 0) return {};
  return {name, root ? testing::become_nobody : [] { return true; }};
}

// The old bytes stay until the source is complete: nothing reaches the file before
// commit(), neither a failed write nor a signal harms it, and --in-place refuse leaves it
// alone with a message that says why.
TEST_F(ReplacedFileTest, AFileWrittenInPlaceKeepsItsBytesUntilTheSourceIsComplete) {
  const testing::TempFolder folder;
  const InPlaceOnly target = in_place_only(folder);
  ASSERT_FALSE(target.name.empty());
  const ino_t inode = status_of(target.name).st_ino;
  const std::string big(64 << 10, 'x');
  const auto in_child = [&](const std::function<std::string()>& body) {
    return testing::verdict_of_child(
        [&] { return target.enter() ? body() : std::string("could not become the user"); });
  };
  // Written but not committed, past a file size limit, and ended by TERM.
  EXPECT_EQ(in_child([&]() -> std::string {
              {
                ReplacedFile file(target.name);
                write_all(file.fd(), kNew);
                if (read_file(target.name) != kOld) return "new bytes before commit";
              }
              if (read_file(target.name) != kOld) return "changed without commit";
              if (!testing::limit_file_size(4096)) return "no file size limit";
              try {
                ReplacedFile file(target.name);
                write_all(file.fd(), big);
                return "written past the limit";
              } catch (const std::exception&) {
              }
              return "";
            }),
            "");
  EXPECT_EQ(read_file(target.name), kOld);
  EXPECT_EQ(testing::verdict_of_child([&]() -> std::string {
              if (!target.enter()) return "could not become the user";
              ReplacedFile file(target.name);
              write_all(file.fd(), kNew);
              ::raise(SIGTERM);
              return "not ended by TERM";
            }),
            "the child process died of signal " + std::to_string(SIGTERM));
  EXPECT_EQ(read_file(target.name), kOld);
  // Refused: the message says why.
  EXPECT_EQ(in_child([&]() -> std::string {
              try {
                ReplacedFile file(target.name, PipeReader::kAwait, InPlace::kRefuse);
                return "not refused";
              } catch (const Error& error) {
                const std::string expected =
                    target.name +
                    " is not written: its folder takes no new file, so it could only be "
                    "written in place, where a failure midway would damage it; --in-place "
                    "safe writes it there once the source is complete";
                return error.what() == expected ? "" : error.what();
              }
            }),
            "");
  EXPECT_EQ(read_file(target.name), kOld);
  // Committed: the same file, with the new bytes, larger and then smaller than the old.
  for (const std::string& bytes : {big, kNew}) {
    EXPECT_EQ(in_child([&] { return save(target.name, bytes); }), "");
    EXPECT_EQ(read_file(target.name), bytes);
  }
  EXPECT_EQ(status_of(target.name).st_ino, inode);
  EXPECT_EQ(folder.contents(), (Contents{{"inner", "<folder>"}, {"inner/out.asm", kNew}}));
}

// A name as long as a name part may be (255 bytes) still gets a temporary file beside it,
// whose name keeps to that limit: written in place instead, a write that fails midway
// would destroy the old bytes.
TEST_F(ReplacedFileTest, ATargetOfTheLongestNameKeepsItsBytesWhenAWriteFails) {
  for (const std::size_t length : {std::size_t{200}, std::size_t{254}, std::size_t{255}}) {
    const testing::TempFolder folder;
    const std::string name = folder.write(std::string(length, 'n'), kOld);
    const std::string big(64 << 10, 'x');
    EXPECT_EQ(testing::verdict_of_child([&]() -> std::string {
                if (!testing::limit_file_size(4096)) return "no file size limit";
                try {
                  ReplacedFile file(name);
                  write_all(file.fd(), big);
                  file.commit();
                  return "written past the limit";
                } catch (const std::exception&) {
                  return "";
                }
              }),
              "")
        << length;
    EXPECT_EQ(folder.contents(), (Contents{{std::string(length, 'n'), kOld}})) << length;
    // Without the limit it is replaced: the new bytes in a new file.
    const ino_t inode = status_of(name).st_ino;
    EXPECT_EQ(save(name, kNew), "") << length;
    EXPECT_NE(status_of(name).st_ino, inode) << length << ": replaced, not written in place";
    EXPECT_EQ(folder.contents(), (Contents{{std::string(length, 'n'), kNew}})) << length;
  }
}

TEST_F(ReplacedFileTest, ACommitThatCannotRenameLeavesNoTemporaryFile) {
  const std::string name = folder_.write("out.asm", kOld);
  {
    ReplacedFile file(name);
    write_all(file.fd(), kNew);
    // The target turns into a folder while the file is written.
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    try {
      file.commit();
      ADD_FAILURE() << "commit over a folder succeeded";
    } catch (const IoError& error) {
      EXPECT_EQ(std::string(error.what()), "File access denied");
    }
  }
  EXPECT_EQ(folder_.contents(), (Contents{{"out.asm", "<folder>"}}));
}

// A name under /proc/self/fd reaches an open file whose link text names no file: the
// bytes must go into that file, and no file may appear where the text points.
TEST_F(ReplacedFileTest, AFileReachedThroughAnOpenDescriptorIsWrittenInPlace) {
  const std::string name = folder_.write("old.asm", kOld);
  const int open_file = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(open_file, 0);
  ASSERT_EQ(::unlink(name.c_str()), 0);  // the link now reads "... (deleted)"
  const Contents before = folder_.contents();
  EXPECT_EQ(save("/proc/self/fd/" + std::to_string(open_file), kNew), "");
  std::string bytes(kNew.size() + 1, '\0');
  const ssize_t got = ::pread(open_file, bytes.data(), bytes.size(), 0);
  ::close(open_file);
  EXPECT_EQ(bytes.substr(0, got < 0 ? 0 : static_cast<std::size_t>(got)), kNew);
  EXPECT_EQ(folder_.contents(), before);
  EXPECT_FALSE(std::filesystem::exists(name + " (deleted)"));
}

}  // namespace
}  // namespace talvex
