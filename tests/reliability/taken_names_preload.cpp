// Preloaded into a program (LD_PRELOAD): the first TALVEX_TAKEN_NAMES files that it makes
// under a new name (openat with O_CREAT and O_EXCL, or linkat) are made a moment before by
// "another program", with the bytes kTakenBytes, so that the program's own call fails
// with EEXIST, as when a temporary name it chose is already taken. Each such name is
// written on a line of the file TALVEX_TAKEN_NAMES_LOG, if given, so that a test sees
// that the fault was met. With TALVEX_NO_UNNAMED_FILES=1 a file without a name (O_TMPFILE)
// fails with EOPNOTSUPP, as on a file system that cannot make one.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kTakenBytes[] = "another program's file\n";

using OpenAt = int (*)(int, const char*, int, ...);
using LinkAt = int (*)(int, const char*, int, const char*, int);

OpenAt real_openat() {
  static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
  return real;
}

std::atomic<int> left{-1};

// Whether the next new name is to be taken first; counts it.
bool take_next() {
  int expected = -1;
  if (left.load() == -1) {
    const char* count = std::getenv("TALVEX_TAKEN_NAMES");
    left.compare_exchange_strong(expected, count != nullptr ? std::atoi(count) : 0);
  }
  int now = left.load();
  while (now > 0 && !left.compare_exchange_weak(now, now - 1)) {
  }
  return now > 0;
}

void take(int folder, const char* name) {
  const int fd = real_openat()(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, kTakenBytes, sizeof kTakenBytes - 1);
  ::close(fd);
  if (const char* log = std::getenv("TALVEX_TAKEN_NAMES_LOG"); log != nullptr) {
    const int log_fd =
        real_openat()(AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log_fd < 0) return;
    (void)!::write(log_fd, name, std::strlen(name));
    (void)!::write(log_fd, "\n", 1);
    ::close(log_fd);
  }
}

int open_at(int folder, const char* name, int flags, mode_t mode) {
  static const bool unnamed_refused = [] {
    const char* refused = std::getenv("TALVEX_NO_UNNAMED_FILES");
    return refused != nullptr && std::strcmp(refused, "1") == 0;
  }();
  if (unnamed_refused && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && take_next()) take(folder, name);
  return real_openat()(folder, name, flags, mode);
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

int openat(int folder, const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_at(folder, name, flags, mode);
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  static const auto real = reinterpret_cast<LinkAt>(dlsym(RTLD_NEXT, "linkat"));
  if (take_next()) take(to_folder, to);
  return real(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
