#include "files/removed_on_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "files/system_calls.h"

namespace talvex {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// What the handler reads. The name is written while the signals are held and left alone
// once armed, so the handler needs no allocation nor lock when a signal comes.
std::atomic<bool> taken{false};
volatile std::sig_atomic_t armed = 0;
int removed_folder = AT_FDCWD;
std::array<char, PATH_MAX> removed_name{};
std::array<struct sigaction, kSignals.size()> before{};
std::array<bool, kSignals.size()> installed{};

extern "C" void remove_and_end(int signal) {
  if (armed != 0) ::unlinkat(removed_folder, removed_name.data(), 0);
  // SA_RESETHAND has put the default action back: once this handler returns, the signal,
  // raised again, ends the program as it would have.
  ::raise(signal);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal() noexcept {
  if (taken.exchange(true)) return;
  guarding_ = true;
  armed = 0;

  struct sigaction action {};
  action.sa_handler = remove_and_end;
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned bit in some C libraries
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits until the first has removed the file.
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    installed[i] = ::sigaction(kSignals[i], nullptr, &before[i]) == 0 &&
                   before[i].sa_handler != SIG_IGN &&
                   ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

int RemovedOnSignal::create(int folder, const std::string& name) noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kSignals) sigaddset(&held, signal);
  sigset_t was;
  const bool holding = ::pthread_sigmask(SIG_BLOCK, &held, &was) == 0;
  const int fd =
      system_calls.openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const int error = errno;
  if (fd >= 0 && guarding_ && name.size() < removed_name.size()) {
    removed_folder = folder;
    std::memcpy(removed_name.data(), name.c_str(), name.size() + 1);
    armed = 1;
  }
  // A signal that came meanwhile is handled here, with the file guarded.
  if (holding) ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
  errno = error;
  return fd;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (!guarding_) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (installed[i]) ::sigaction(kSignals[i], &before[i], nullptr);
  }
  armed = 0;
  taken.store(false);
}

}  // namespace talvex
