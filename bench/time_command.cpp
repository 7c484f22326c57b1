// talvex-bench-time: runs one command and prints its wall time in seconds, its peak
// resident memory in KiB, its exit status and its processor time (user and system) in
// seconds, on one line. The benchmark times talvex-convert, dd and cat through it, so
// all pay the same cost of being started. `--stdout FILE` and `--stderr FILE` stand in
// for the shell's "> FILE" and "2> FILE" without a shell in between; the timer's own
// messages stay on its standard error.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

int usage() {
  std::fputs("usage: talvex-bench-time [--stdout FILE] [--stderr FILE] -- COMMAND [ARG...]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* stdout_file = nullptr;
  const char* stderr_file = nullptr;
  int first = 1;
  while (first + 1 < argc) {
    const std::string_view option(argv[first]);
    if (option == "--stdout") {
      stdout_file = argv[first + 1];
    } else if (option == "--stderr") {
      stderr_file = argv[first + 1];
    } else {
      break;
    }
    first += 2;
  }
  if (first >= argc || std::string_view(argv[first]) != "--" || first + 1 >= argc) return usage();
  ++first;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened and emptied in the child, as the shell does for "> FILE".
  if (stdout_file != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_file,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  if (stderr_file != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[first], &actions, nullptr, argv + first, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "talvex-bench-time: %s: %s\n", argv[first], std::strerror(spawned));
    return 1;
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("talvex-bench-time: wait4");
      return 1;
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  std::printf("%.6f %ld %d %.6f\n", wall.count(), usage.ru_maxrss, exit_status, cpu);
  return 0;
}
