/*
 * Ends the process on a failed check, and finds the next free descriptor number by opening and
 * closing /dev/null.
 */
#include "fuzz_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace talvex::fuzz {

void invariant_broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\ninvariant broken: %s\n  at %s:%d\n", what, file, line);
  // The trap ends the process without flushing stdio.
  std::fflush(stderr);
  __builtin_trap();
}

int lowest_free_descriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0, "/dev/null opens");
  ::close(fd);
  return fd;
}

}  // namespace talvex::fuzz
