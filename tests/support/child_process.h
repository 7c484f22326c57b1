#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace talvex::testing {

// Runs `body` in a forked child process and gives back the string it returns: "" for
// "as it should be", else what differed. A child that dies says so instead. What the
// child changes about itself (its user, its limits, its mounts) stays with it.
std::string verdict_of_child(const std::function<std::string()>& body);

// For a child process: becomes the user nobody, whom permission bits stop even where
// the tests run as root. False when that fails.
bool become_nobody();

// The user and group nobody, as become_nobody() makes a process; in text, for a
// program run with setpriv.
inline constexpr unsigned kNobody = 65534;
inline constexpr const char* kNobodyId = "65534";

// Gives `folder` and everything in it to the user nobody, so that a child that becomes
// nobody meets its files as their owner does. False when that fails.
bool give_to_nobody(const std::string& folder);

// For a child process: no file may grow past `bytes`; a write beyond fails with EFBIG
// ("I/O error 27") instead of ending the process with SIGXFSZ, here and in the programs
// it starts. False when that fails.
bool limit_file_size(std::size_t bytes);

// For a child process: a write that would take a file past `bytes` raises `signal`, in
// the middle of the writing, here and nowhere else. False when that fails.
bool raise_signal_past_file_size(std::size_t bytes, int signal);

// For a child process: mounts an empty file system of `bytes` on `folder`, seen only by
// this process and those it starts. False where mounting is not allowed.
bool mount_small_file_system(const std::string& folder, std::size_t bytes);

// For a child process: makes the file system that mount_small_file_system() mounted on
// `folder` read-only, so that even root can change nothing in it (EROFS). False when that
// fails.
bool make_read_only(const std::string& folder);

// Whether mount_small_file_system() works here: it needs root and mount namespaces.
bool small_file_systems_available();

}  // namespace talvex::testing
