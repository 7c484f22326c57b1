#include "files/replaced_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

#include "errors/messages.h"
#include "files/io_error.h"
#include "files/system_calls.h"
#include "files/system_file.h"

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

// A file without a name that holds the source until it is copied into its target: in
// the temporary folder (TMPDIR, else /tmp), else in memory. -1 with errno set when
// neither can be made.
int open_holding_file() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  int fd = system_calls.openat(AT_FDCWD, folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) fd = ::memfd_create("talvex-source", MFD_CLOEXEC);
  return fd;
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& file_name, PipeReader pipe_reader,
                           InPlace in_place) {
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
    bool owner_lost = false;
    if (open_replacement(name, nullptr, owner_lost)) return;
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
  bool owner_lost = false;
  if (same_file && open_replacement(name, &old, owner_lost)) {
    ::close(target);
    return;
  }
  if (!S_ISREG(old.st_mode)) {
    fd_ = target;
    return;
  }
  // A regular file that only takes the source in place: its old bytes stay until the
  // source is complete, or it is not written at all.
  if (in_place == InPlace::kRefuse) {
    ::close(target);
    const DiagnosticId why = !same_file  ? DiagnosticId::kNotReplacedNameLeadsNowhere
                             : owner_lost ? DiagnosticId::kNotReplacedOwnerNotKept
                                          : DiagnosticId::kNotReplacedFolderTakesNoFile;
    throw Error(diagnostic_text(why, {shown_file_name(file_name)}));
  }
  fd_ = open_holding_file();
  if (fd_ < 0) {
    const int error = errno;
    ::close(target);
    throw io_error_from_errno(error, FileStep::kCreate);
  }
  held_target_ = target;
}

bool ReplacedFile::open_replacement(const std::string& target, const struct stat* old,
                                    bool& owner_lost) {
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
  const int fd = make_replacement(at, name, *guard);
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
    owner_lost = !made;
  }
  if (!made) {
    if (fd >= 0) {
      ::close(fd);
      if (!remove_name_.empty()) ::unlinkat(at, remove_name_.c_str(), 0);
      remove_name_.clear();
    }
    unnamed_ = false;
    ::close(at);
    return false;
  }
  fd_ = fd;
  regular_file_ = true;
  folder_ = at;
  target_name_ = name;
  remove_at_ = at;
  removed_on_signal_ = std::move(guard);
  return true;
}

int ReplacedFile::make_replacement(int at, const std::string& name, RemovedOnSignal& guard) {
  // Without a name, and so without a file to remove on any signal, until commit().
  // Only where /proc reaches it, so that any user can give it a name then.
  const int unnamed = system_calls.openat(at, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    struct stat open_file {};
    struct stat by_proc {};
    const std::string proc_name = "/proc/self/fd/" + std::to_string(unnamed);
    if (::fstat(unnamed, &open_file) == 0 && ::stat(proc_name.c_str(), &by_proc) == 0 &&
        open_file.st_dev == by_proc.st_dev && open_file.st_ino == by_proc.st_ino) {
      unnamed_ = true;
      return unnamed;
    }
    ::close(unnamed);
  }
  // Elsewhere a named file, as ever.
  int fd = -1;
  for (int i = 0; fd < 0 && i < kMostNames; ++i) {
    std::string temporary = temporary_name(name);
    fd = guard.create(at, temporary);
    if (fd >= 0) remove_name_ = std::move(temporary);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

void ReplacedFile::name_replacement() {
  for (int i = 0; i < kMostNames; ++i) {
    std::string temporary = temporary_name(target_name_);
    if (removed_on_signal_->link(fd_, folder_, temporary) == 0) {
      remove_name_ = std::move(temporary);
      unnamed_ = false;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw io_error_from_errno(errno, FileStep::kClose);
}

void ReplacedFile::copy_into_target() {
  struct stat held {};
  if (::fstat(fd_, &held) != 0) throw io_error_from_errno(errno, FileStep::kWrite);
  // Room first, where the file system reserves it: a disk too full fails here, before
  // the first old byte goes. Only a failure of the file system past that point (or where
  // it reserves nothing) can leave the file part written.
  if (held.st_size > 0 && ::fallocate(held_target_, FALLOC_FL_KEEP_SIZE, 0, held.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    throw io_error_from_errno(errno, FileStep::kWrite);
  }
  // The copy is made whole before a signal is handled.
  const HeldSignals signals_held;
  std::array<char, std::size_t{128} << 10> block{};
  off_t offset = 0;
  for (;;) {
    const std::size_t got =
        read_at(fd_, block.data(), block.size(), static_cast<std::uint64_t>(offset));
    if (got == 0) break;
    for (std::size_t written = 0; written < got;) {
      const ssize_t put =
          ::pwrite(held_target_, block.data() + written, got - written,
                   offset + static_cast<off_t>(written));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw io_error_from_errno(put < 0 ? errno : ENOSPC, FileStep::kWrite);
      written += static_cast<std::size_t>(put);
    }
    offset += static_cast<off_t>(got);
  }
  if (::ftruncate(held_target_, offset) != 0 || system_calls.fsync(held_target_) != 0) {
    throw io_error_from_errno(errno, FileStep::kWrite);
  }
}

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (held_target_ >= 0) ::close(held_target_);
  if (!remove_name_.empty()) ::unlinkat(remove_at_, remove_name_.c_str(), 0);
  if (folder_ >= 0) ::close(folder_);
}

void ReplacedFile::commit() {
  if (held_target_ >= 0) {
    copy_into_target();
    ::close(std::exchange(fd_, -1));
    if (::close(std::exchange(held_target_, -1)) != 0) {
      throw io_error_from_errno(errno, FileStep::kClose);
    }
    return;
  }
  if ((kept_mode_ & (S_ISUID | S_ISGID)) != 0 && ::fchmod(fd_, kept_mode_) != 0)
    throw io_error_from_errno(errno, FileStep::kWrite);
  if (regular_file_ && system_calls.fsync(fd_) != 0)
    throw io_error_from_errno(errno, FileStep::kWrite);
  if (unnamed_) name_replacement();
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
