#include "files/removed_on_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "files/system_calls.h"

namespace talvex {

namespace {

// Every signal whose default action ends the program, bar KILL, which cannot be caught.
// The faults (SEGV, BUS, ...) are among them: a converter that crashes must not leave
// its file either.
constexpr std::array kNamedSignals{
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGSYS,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGIO)
    SIGIO,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
};

// The signals above and the real-time ones, which end the program by default too.
sigset_t ending_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kNamedSignals) sigaddset(&signals, signal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&signals, signal);
#endif
  return signals;
}

constexpr int kMostSignals = 65;  // above every signal number of Linux and the BSDs

// What the handler reads. The name is written while the signals are held and left alone
// once armed, so the handler needs no allocation nor lock when a signal comes.
std::atomic<bool> taken{false};
volatile std::sig_atomic_t armed = 0;
int removed_folder = AT_FDCWD;
std::array<char, PATH_MAX> removed_name{};
std::array<struct sigaction, kMostSignals> before{};
std::array<bool, kMostSignals> installed{};

// The place of `signal` in the tables above.
constexpr std::size_t slot(int signal) noexcept { return static_cast<std::size_t>(signal); }

extern "C" void remove_and_end(int signal) {
  if (armed != 0) ::unlinkat(removed_folder, removed_name.data(), 0);
  // The action from before (most often the default) is put back: once this handler
  // returns, the signal, raised again, does what it would have done without it.
  if (signal > 0 && signal < kMostSignals) ::sigaction(signal, &before[slot(signal)], nullptr);
  ::raise(signal);
}

}  // namespace

HeldSignals::HeldSignals() noexcept {
  const sigset_t signals = ending_signals();
  holding_ = ::pthread_sigmask(SIG_BLOCK, &signals, &was_) == 0;
}

HeldSignals::~HeldSignals() {
  if (holding_) ::pthread_sigmask(SIG_SETMASK, &was_, nullptr);
}

RemovedOnSignal::RemovedOnSignal() noexcept {
  if (taken.exchange(true)) return;
  guarding_ = true;
  armed = 0;

  struct sigaction action {};
  action.sa_handler = remove_and_end;
  // One handler at a time: a second signal waits until the first has removed the file.
  action.sa_mask = ending_signals();
  for (int signal = 1; signal < kMostSignals; ++signal) {
    const std::size_t at = slot(signal);
    installed[at] = false;
    if (sigismember(&action.sa_mask, signal) != 1) continue;
    installed[at] = ::sigaction(signal, nullptr, &before[at]) == 0 &&
                    before[at].sa_handler != SIG_IGN && ::sigaction(signal, &action, nullptr) == 0;
  }
}

void RemovedOnSignal::arm(int folder, const std::string& name) noexcept {
  if (!guarding_ || name.size() >= removed_name.size()) return;
  removed_folder = folder;
  std::memcpy(removed_name.data(), name.c_str(), name.size() + 1);
  armed = 1;
}

int RemovedOnSignal::create(int folder, const std::string& name) noexcept {
  const HeldSignals held;
  const int fd =
      system_calls.openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) arm(folder, name);
  // A signal that came meanwhile is handled once `held` goes, with the file guarded.
  return fd;
}

int RemovedOnSignal::link(int fd, int folder, const std::string& name) noexcept {
  const HeldSignals held;
  // The open file by its name under /proc, which any user may link; else by its
  // descriptor, which the system allows only to some.
  std::array<char, 32> by_name{};
  std::snprintf(by_name.data(), by_name.size(), "/proc/self/fd/%d", fd);
  int linked = system_calls.linkat(AT_FDCWD, by_name.data(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
#if defined(AT_EMPTY_PATH)
  if (linked != 0 && errno != EEXIST) linked = system_calls.linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH);
#endif
  if (linked == 0) arm(folder, name);
  return linked;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (!guarding_) return;
  for (int signal = 1; signal < kMostSignals; ++signal) {
    if (installed[slot(signal)]) ::sigaction(signal, &before[slot(signal)], nullptr);
  }
  armed = 0;
  taken.store(false);
}

}  // namespace talvex
