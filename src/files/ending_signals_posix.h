#pragma once

#include <pthread.h>

#include <array>
#include <csignal>

namespace talvex {

// The signals that end a program which a file it writes must not outlive: TERM, INT, HUP.
inline constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// Holds the ending signals in this thread while it lives; one sent meanwhile is handled
// once it goes.
class HeldSignals {
 public:
  HeldSignals() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) sigaddset(&held, signal);
    holding_ = ::pthread_sigmask(SIG_BLOCK, &held, &was_) == 0;
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals() {
    if (holding_) ::pthread_sigmask(SIG_SETMASK, &was_, nullptr);
  }

 private:
  sigset_t was_{};
  bool holding_ = false;
};

// A handler of the ending signals, run once (the default action is back when it runs,
// so that raising the signal again ends the program) and one signal at a time. A signal
// the program ignores stays ignored.
class EndingSignalHandler {
 public:
  void install(void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      installed_[i] = ::sigaction(kEndingSignals[i], nullptr, &before_[i]) == 0 &&
                      before_[i].sa_handler != SIG_IGN &&
                      ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
  }
  // Puts the actions back as they were before install().
  void restore() noexcept {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      if (installed_[i]) ::sigaction(kEndingSignals[i], &before_[i], nullptr);
      installed_[i] = false;
    }
  }

 private:
  std::array<struct sigaction, kEndingSignals.size()> before_{};
  std::array<bool, kEndingSignals.size()> installed_{};
};

}  // namespace talvex
