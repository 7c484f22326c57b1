#pragma once

#include <string>

namespace talvex {

// While one lives, a TERM, INT or HUP signal removes the file `name` (relative to the
// folder descriptor `folder`, or AT_FDCWD) and then ends the program as that signal does
// by default: a half-written temporary file must not outlive a program killed while it
// writes. A signal the program ignores stays ignored. One file at a time in a process:
// one made while another lives guards nothing, as does a name longer than PATH_MAX.
class RemovedOnSignal {
 public:
  RemovedOnSignal(int folder, const std::string& name) noexcept;
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  ~RemovedOnSignal();  // the signals' actions are as they were before

 private:
  bool guarding_ = false;
};

}  // namespace talvex
