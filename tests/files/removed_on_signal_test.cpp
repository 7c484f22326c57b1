#include "files/removed_on_signal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "files/replaced_file.h"
#include "files/system_calls.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

int signal_to_send = 0;

// Makes the file, then sends the signal at once: the moment between the file's making
// and its guard, where a handler installed late leaves the file behind.
int openat_then_signal(int folder, const char* name, int flags, mode_t mode) {
  // A file without a name leaves nothing whatever comes: refused, so that the named one
  // that takes its place on other systems is made.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::openat(folder, name, flags, mode);
  ::raise(signal_to_send);
  return fd;
}

// AddressSanitizer handles SEGV itself: after the file is removed, the action from
// before, its own, reports the fault and exits.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerHandlesSegv = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerHandlesSegv = true;
#else
constexpr bool kSanitizerHandlesSegv = false;
#endif
#else
constexpr bool kSanitizerHandlesSegv = false;
#endif

struct Case {
  int signal;
  bool target_exists;  // replaced, or made new
};

class RemovedOnSignalTest : public ::testing::TestWithParam<Case> {};

TEST_P(RemovedOnSignalTest, ASignalSentAsTheFileIsMadeRemovesIt) {
  const testing::TempFolder folder;
  const std::string target = folder.file("out.asm");
  if (GetParam().target_exists) folder.write("out.asm", "earlier source\r\n");
  const auto before = folder.contents();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal_to_send = GetParam().signal;
    system_calls.openat = openat_then_signal;
    const ReplacedFile file(target);
    ::_exit(0);  // the signal should have ended it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (GetParam().signal == SIGSEGV && kSanitizerHandlesSegv) {
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program went on";
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  }
  EXPECT_EQ(folder.contents(), before) << "the file made is removed, the target kept as it was";
}

INSTANTIATE_TEST_SUITE_P(Signals, RemovedOnSignalTest,
                         ::testing::Values(Case{SIGTERM, true}, Case{SIGINT, true},
                                           Case{SIGHUP, true}, Case{SIGQUIT, true},
                                           Case{SIGUSR1, true}, Case{SIGUSR2, true},
                                           Case{SIGALRM, true}, Case{SIGPIPE, true},
                                           Case{SIGXCPU, true}, Case{SIGXFSZ, true},
                                           Case{SIGSEGV, true}, Case{SIGTERM, false}),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return std::string(::sigabbrev_np(row.param.signal)) +
                                  (row.param.target_exists ? "_Replacing" : "_New");
                         });

}  // namespace
}  // namespace talvex
