#pragma once

#include <sys/types.h>

#include <cstddef>

namespace talvex {

// The POSIX calls that move a file's bytes, called through this table so that a test
// can put in calls that are interrupted or write a little at a time, and check that
// every byte still arrives; and the calls that make a temporary file and give it its
// name, so that a test can send a signal the moment it is made or take its name first.
struct SystemCalls {
  ssize_t (*read)(int fd, void* data, std::size_t size);
  ssize_t (*pread)(int fd, void* data, std::size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
};

// The calls in use: the system's own unless a test has replaced them.
extern SystemCalls system_calls;

}  // namespace talvex
