/*
 * Keeps files in memory and gives each a path through its open descriptor. The path works only
 * while that descriptor stays open, so the shared pair is built once and lives until the process
 * exits.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_check.h"

namespace talvex::fuzz {

MemoryFile::MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
  FUZZ_CHECK(fd_ >= 0, "memfd_create");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

void MemoryFile::replace(std::string_view bytes) const {
  // Emptying first keeps the tail of a longer earlier input out.
  FUZZ_CHECK(::ftruncate(fd_, 0) == 0, "memory file emptied");
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may be partial; the explicit offset continues it without moving the descriptor's
    // position.
    const ssize_t written = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(done));
    FUZZ_CHECK(written > 0, "memory file written");
    done += static_cast<std::size_t>(written);
  }
}

std::string MemoryFile::contents() const {
  std::string bytes;
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd_, block, sizeof block, at);
    FUZZ_CHECK(got >= 0, "memory file read");
    if (got == 0) return bytes;
    bytes.append(block, static_cast<std::size_t>(got));
    at += got;
  }
}

const CommandFiles& files() {
  static const CommandFiles made;
  return made;
}

}  // namespace talvex::fuzz
