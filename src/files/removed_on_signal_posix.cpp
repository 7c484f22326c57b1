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

#include "files/ending_signals_posix.h"
#include "files/system_calls.h"

namespace talvex {

namespace {

// What the handler reads. The name is written while the signals are held and left alone
// once armed, so the handler needs no allocation nor lock when a signal comes.
std::atomic<bool> taken{false};
volatile std::sig_atomic_t armed = 0;
int removed_folder = AT_FDCWD;
std::array<char, PATH_MAX> removed_name{};
EndingSignalHandler handler;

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

  // One handler at a time: a second signal waits until the first has removed the file.
  handler.install(remove_and_end);
}

int RemovedOnSignal::create(int folder, const std::string& name) noexcept {
  const HeldSignals held;
  const int fd =
      system_calls.openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const int error = errno;
  if (fd >= 0 && guarding_ && name.size() < removed_name.size()) {
    removed_folder = folder;
    std::memcpy(removed_name.data(), name.c_str(), name.size() + 1);
    armed = 1;
  }
  // A signal that came meanwhile is handled once `held` goes, with the file guarded.
  errno = error;
  return fd;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (!guarding_) return;
  handler.restore();
  armed = 0;
  taken.store(false);
}

}  // namespace talvex
