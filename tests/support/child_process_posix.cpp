#include "support/child_process.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "support/temp_folder.h"

namespace talvex::testing {

namespace {

volatile std::sig_atomic_t signal_to_raise = 0;

extern "C" void raise_chosen_signal(int /*file_too_large*/) { ::raise(signal_to_raise); }

}  // namespace

std::string verdict_of_child(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child process";
  if (child == 0) {
    ::close(ends[0]);
    std::string verdict;
    try {
      verdict = body();
    } catch (const std::exception& error) {
      verdict = std::string("exception: ") + error.what();
    }
    const bool sent =
        ::write(ends[1], verdict.data(), verdict.size()) == static_cast<ssize_t>(verdict.size());
    // _exit: the child must not run the parent's test teardown and exit handlers.
    ::_exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  std::string verdict;
  char block[256];
  for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) > 0;) {
    verdict.append(block, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return "the child process died of signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed";
  return verdict;
}

bool give_to_nobody(const std::string& folder) {
  std::error_code error;
  if (::lchown(folder.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return !error;
}

bool become_nobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

bool limit_file_size(std::size_t bytes) {
  const rlimit limit{bytes, bytes};
  return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool raise_signal_past_file_size(std::size_t bytes, int signal) {
  signal_to_raise = signal;
  struct sigaction raise_it {};
  raise_it.sa_handler = raise_chosen_signal;
  const rlimit limit{bytes, bytes};
  return ::sigaction(SIGXFSZ, &raise_it, nullptr) == 0 && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool mount_small_file_system(const std::string& folder, std::size_t bytes) {
  // A mount namespace of its own, whose mounts do not travel back to the machine's.
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("talvex-test", folder.c_str(), "tmpfs", 0,
                 ("size=" + std::to_string(bytes)).c_str()) == 0;
}

bool make_read_only(const std::string& folder) {
  return ::mount("talvex-test", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool small_file_systems_available() {
  const TempFolder folder;
  return verdict_of_child([&] {
           return mount_small_file_system(folder.path().string(), 65536) ? "" : "no mount";
         }) == "";
}

}  // namespace talvex::testing
