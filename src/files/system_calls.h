#pragma once

#include <sys/types.h>

#include <cstddef>

namespace talvex {

// The POSIX calls that move a file's bytes, called through this table so that a test
// can put in calls that are interrupted or write a little at a time, and check that
// every byte still arrives; and the call that makes a temporary file, so that a test can
// send a signal the moment it is made.
struct SystemCalls {
  ssize_t (*read)(int fd, void* data, std::size_t size);
  ssize_t (*pread)(int fd, void* data, std::size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
};

// The calls in use: the system's own unless a test has replaced them.
extern SystemCalls system_calls;

}  // namespace talvex
