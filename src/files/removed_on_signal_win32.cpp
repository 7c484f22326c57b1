#include <windows.h>

#include <string>

#include "files/ending_events_win32.h"
#include "files/removed_on_signal.h"

namespace talvex {

namespace {

// The console calls the handler on a thread of its own; the lock keeps the name whole
// while it is read there.
SRWLOCK lock = SRWLOCK_INIT;
std::wstring removed_name;  // empty: nothing to remove
bool taken = false;
bool installed = false;

BOOL WINAPI remove_and_end(DWORD event) {
  if (!is_ending_event(event)) return FALSE;
  ::AcquireSRWLockExclusive(&lock);
  if (!removed_name.empty()) ::DeleteFileW(removed_name.c_str());
  // The lock stays taken: the program is ending, and no other file may be registered
  // (and so made) meanwhile. FALSE passes the event on to the system's own handler,
  // which ends the program as it would have without this one.
  return FALSE;
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::wstring& name) {
  ::AcquireSRWLockExclusive(&lock);
  if (!taken && !name.empty()) {
    taken = true;
    guarding_ = true;
    removed_name = name;
    // Installed once and left: without a name it does nothing.
    if (!installed) installed = ::SetConsoleCtrlHandler(remove_and_end, TRUE) != 0;
  }
  ::ReleaseSRWLockExclusive(&lock);
}

RemovedOnSignal::~RemovedOnSignal() {
  if (!guarding_) return;
  ::AcquireSRWLockExclusive(&lock);
  removed_name.clear();
  taken = false;
  ::ReleaseSRWLockExclusive(&lock);
}

}  // namespace talvex
