#include "files/system_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>

#include "files/io_error.h"
#include "files/system_calls.h"

namespace talvex {

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepare_standard_streams() {
  // A closed stream is held by /dev/null opened the other way round: reading or writing
  // it fails with EBADF, as before, and no listing or output is opened in its place.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != stream) {
      ::dup2(held, stream);
      ::close(held);
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

int end_as_broken_pipe() {
  // Ignored by whoever started the program: it is left so.
  struct sigaction action {};
  if (::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
    return 128 + SIGPIPE;
  }
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  ::raise(SIGPIPE);
  return 128 + SIGPIPE;
}

void end_on_interrupt_as_the_system_does() {}

NativeFile standard_input() noexcept { return STDIN_FILENO; }

NativeFile standard_output() noexcept { return STDOUT_FILENO; }

NativeFile standard_error() noexcept { return STDERR_FILENO; }

void write_text(NativeFile stream, std::string_view text) {
  try {
    write_all(stream, text);
  } catch (const IoError&) {
    // Nowhere is left to say so.
  }
}

bool is_help_request(std::string_view /*argument*/) { return false; }

void close_standard_output() {
  if (::close(STDOUT_FILENO) != 0) throw io_error_from_errno(errno, FileStep::kClose);
}

std::string full_name(const std::string& file_name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(file_name, error);
  return error ? file_name : full.string();
}

bool is_regular_file(NativeFile file) {
  struct stat info {};
  return ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

bool is_same_file(NativeFile file, const std::string& file_name) {
  if (file_name.empty()) return false;
  struct stat open_file {};
  struct stat named {};
  return ::fstat(file, &open_file) == 0 && ::stat(file_name.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool is_same_open_file(NativeFile file, NativeFile other) {
  struct stat one {};
  struct stat two {};
  return ::fstat(file, &one) == 0 && ::fstat(other, &two) == 0 && one.st_dev == two.st_dev &&
         one.st_ino == two.st_ino;
}

bool is_folder(const std::string& file_name) {
  struct stat info {};
  return ::stat(file_name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::size_t read_at(NativeFile file, char* data, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t got = system_calls.pread(file, data, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw io_error_from_errno(errno, FileStep::kRead);
  }
}

std::uint64_t known_size(NativeFile file) {
  struct stat info {};
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t read_some(NativeFile file, char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = system_calls.read(file, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw io_error_from_errno(errno, FileStep::kRead);
  }
}

// A block of a large listing is touched page by page as it is read; in pages of 2 MB,
// where the system offers them, that is a few hundred page faults instead of a
// hundred thousand.
bool grown_blocks_are_copied() noexcept { return false; }

void advise_large_pages(char* data, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

void write_all(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = system_calls.write(file, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw io_error_from_errno(errno, FileStep::kWrite);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace talvex
