#include "files/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace talvex {

namespace {

// ::openat takes its mode as a variadic argument; the table's call takes it always.
int open_at(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}

}  // namespace

SystemCalls system_calls{::read, ::pread, ::write, ::fsync, open_at, ::linkat};

}  // namespace talvex
