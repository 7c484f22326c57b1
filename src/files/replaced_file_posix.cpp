#include "files/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <random>
#include <utility>

#include "files/io_error.h"
#include "files/system_calls.h"

namespace talvex {

namespace {

// Links in a row that the system follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;
// Temporary names tried before the folder counts as taking no new file.
constexpr int kMostNames = 100;

// The part of `name` up to and with its last slash: "" for a name in the current folder.
std::string folder_part(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Where a write to `name` lands once the symbolic links it names are followed, whether
// that file exists yet or not.
std::string link_target(std::string name) {
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::array<char, PATH_MAX> link{};
    const ssize_t size = ::readlink(name.c_str(), link.data(), link.size());
    if (size <= 0 || static_cast<std::size_t>(size) == link.size()) break;
    const std::string points_to(link.data(), static_cast<std::size_t>(size));
    name = points_to.front() == '/' ? points_to : folder_part(name) + points_to;
  }
  return name;
}

// A hidden name beside `target_name` that still says whose it is, should it outlive a
// killed program. A name part holds 255 bytes at most.
std::string temporary_name(const std::string& target_name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = ".";
  name.append(target_name, 0, 200).append(".talvex-");
  for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
  return name;
}

// Opens the existing `file_name` for writing, as it is. A pipe without a reader fails
// with ENXIO when `pipe_reader` requires one; the descriptor itself then waits as usual.
int open_existing(const std::string& file_name, PipeReader pipe_reader) {
  const bool at_once = pipe_reader == PipeReader::kRequire;
  const int fd = ::open(file_name.c_str(), O_WRONLY | O_CLOEXEC | (at_once ? O_NONBLOCK : 0));
  if (fd < 0 || !at_once) return fd;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& file_name, PipeReader pipe_reader) {
  remove_at_ = AT_FDCWD;
  // Such a name can be no regular file; opening it says how it fails, as ever.
  if (file_name.empty() || file_name.back() == '/') {
    fd_ = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw io_error_from_errno(errno, FileStep::kCreate);
    return;
  }
  // Without O_CREAT and O_TRUNC an existing file fails to open just as creating it would
  // fail, and nothing changes yet.
  const int target = open_existing(file_name, pipe_reader);
  if (target < 0) {
    // A pipe that nothing reads cannot be written, as a file without write permission.
    if (errno == ENXIO && pipe_reader == PipeReader::kRequire) {
      throw io_error_from_errno(EACCES, FileStep::kCreate);
    }
    if (errno != ENOENT) throw io_error_from_errno(errno, FileStep::kCreate);
    const std::string name = link_target(file_name);
    if (open_replacement(name, nullptr)) return;
    // Where no temporary file can be made, creating the target fails the same way. Should
    // it work all the same, the new file is written in place and goes again on failure.
    auto guard = std::make_unique<RemovedOnSignal>();
    fd_ = guard->create(AT_FDCWD, name);
    if (fd_ < 0) throw io_error_from_errno(errno, FileStep::kCreate);
    regular_file_ = true;
    remove_name_ = name;
    removed_on_signal_ = std::move(guard);
    return;
  }

  struct stat old {};
  if (::fstat(target, &old) != 0) {
    const int error = errno;
    ::close(target);
    throw io_error_from_errno(error, FileStep::kCreate);
  }
  // Devices, pipes and terminals are written to, never renamed over. So is a file that
  // its resolved name does not reach (a link under /proc to an open file, say): renaming
  // would make another file, not replace this one.
  const std::string name = S_ISREG(old.st_mode) ? link_target(file_name) : std::string();
  struct stat named {};
  const bool same_file = !name.empty() && ::stat(name.c_str(), &named) == 0 &&
                         named.st_dev == old.st_dev && named.st_ino == old.st_ino;
  if (same_file && open_replacement(name, &old)) {
    ::close(target);
    return;
  }
  fd_ = target;
  regular_file_ = S_ISREG(old.st_mode);
  if (regular_file_ && ::ftruncate(fd_, 0) != 0) {
    const int error = errno;
    ::close(std::exchange(fd_, -1));
    throw io_error_from_errno(error, FileStep::kCreate);
  }
}

bool ReplacedFile::open_replacement(const std::string& target, const struct stat* old) {
  const std::string folder = folder_part(target);
  const std::string name = target.substr(folder.size());
  if (name.empty()) return false;
  // Reading the folder lets commit() flush it; one that may only be searched and written
  // still takes the file.
  const char* folder_name = folder.empty() ? "." : folder.c_str();
  int at = ::open(folder_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) at = ::open(folder_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return false;

  // The handler is installed before the file is made: a signal in between must not
  // leave it behind (test RemovedOnSignalTest.ASignalSentAsTheFileIsMadeRemovesIt).
  auto guard = std::make_unique<RemovedOnSignal>();
  std::string temporary;
  int fd = -1;
  for (int i = 0; fd < 0 && i < kMostNames; ++i) {
    temporary = temporary_name(name);
    fd = guard->create(at, temporary);
    if (fd < 0 && errno != EEXIST) break;
  }
  bool made = fd >= 0;
  if (made && old != nullptr) {
    // A file that changed hands on Save would open to others or lock its owner out.
    // fchown() goes first, as it clears the set-user-ID and set-group-ID bits.
    struct stat fresh {};
    made = ::fstat(fd, &fresh) == 0 &&
           ((fresh.st_uid == old->st_uid && fresh.st_gid == old->st_gid) ||
            ::fchown(fd, old->st_uid, old->st_gid) == 0) &&
           ::fchmod(fd, old->st_mode & 07777) == 0;
    kept_mode_ = old->st_mode & 07777;
  }
  if (!made) {
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(at, temporary.c_str(), 0);
    }
    ::close(at);
    return false;
  }
  fd_ = fd;
  regular_file_ = true;
  folder_ = at;
  target_name_ = name;
  remove_at_ = at;
  remove_name_ = temporary;
  removed_on_signal_ = std::move(guard);
  return true;
}

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!remove_name_.empty()) ::unlinkat(remove_at_, remove_name_.c_str(), 0);
  if (folder_ >= 0) ::close(folder_);
}

void ReplacedFile::commit() {
  if ((kept_mode_ & (S_ISUID | S_ISGID)) != 0 && ::fchmod(fd_, kept_mode_) != 0)
    throw io_error_from_errno(errno, FileStep::kWrite);
  if (regular_file_ && system_calls.fsync(fd_) != 0)
    throw io_error_from_errno(errno, FileStep::kWrite);
  // The descriptor is gone whatever close() answers; retrying could close another.
  if (::close(std::exchange(fd_, -1)) != 0) throw io_error_from_errno(errno, FileStep::kClose);
  if (folder_ >= 0) {
    if (::renameat(folder_, remove_name_.c_str(), folder_, target_name_.c_str()) != 0) {
      throw io_error_from_errno(errno, FileStep::kClose);
    }
    // The file is in place now; flushing the folder only makes its new name outlast a
    // crash, and a failure there could not give the old bytes back.
    ::fsync(folder_);
  }
  remove_name_.clear();
  removed_on_signal_.reset();
}

}  // namespace talvex
