#pragma once

#include <string>

#if !defined(_WIN32)
#include <csignal>
#endif

namespace talvex {

// While one lives, every signal that ends the program by default (TERM, INT, HUP, QUIT,
// PIPE, ALRM, USR1, XFSZ, SEGV and the rest, KILL alone excepted) removes the file it
// made (see create and link) and then does what it would have done without it: a
// half-written temporary file must not outlive a program killed while it writes. A
// signal the program ignores stays ignored. One at a time in a process: one made while another lives guards nothing, nor
// does a name longer than PATH_MAX.
// On Windows the console's events take the signals' place: Ctrl+C, Ctrl+Break, closing
// the console, logging off and shutting down remove the file `name` (a name for the
// Win32 calls) and end the program as they would have; the file must be open with
// FILE_SHARE_DELETE, so that it can go while it is written. It is made after this:
// made before, an event in between would leave it.
class RemovedOnSignal {
 public:
#if defined(_WIN32)
  explicit RemovedOnSignal(const std::wstring& name);
#else
  // Installs the handler, before any file is made; it removes nothing yet.
  RemovedOnSignal() noexcept;
#endif
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  ~RemovedOnSignal();  // the signals' actions are as they were before

#if !defined(_WIN32)
  // Creates the new file `name` (relative to the folder descriptor `folder`, or
  // AT_FDCWD) for writing, as open(O_CREAT | O_EXCL) does, and guards it from then on.
  // The signals are held in this thread until it is guarded, so that one sent the moment
  // the file appears is handled only once it removes the file (test
  // RemovedOnSignalTest.ASignalSentAsTheFileIsMadeRemovesIt). Gives the descriptor, or -1
  // with errno set, and then guards nothing.
  [[nodiscard]] int create(int folder, const std::string& name) noexcept;

  // Gives the open file `fd`, made without a name (O_TMPFILE), the new name `name`
  // relative to `folder`, as linkat() does, and guards it from then on; the signals are
  // held meanwhile, as for create. Gives 0, or -1 with errno set.
  [[nodiscard]] int link(int fd, int folder, const std::string& name) noexcept;
#endif

 private:
#if !defined(_WIN32)
  void arm(int folder, const std::string& name) noexcept;
#endif
  bool guarding_ = false;
};

#if !defined(_WIN32)
// While one lives, the signals that RemovedOnSignal handles are held in this thread:
// one that comes meanwhile is handled once it goes, so what is done meanwhile is done
// whole.
class HeldSignals {
 public:
  HeldSignals() noexcept;
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();

 private:
  sigset_t was_{};
  bool holding_ = false;
};
#endif

}  // namespace talvex
