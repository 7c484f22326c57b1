#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "files/ending_events_win32.h"
#include "files/io_error.h"
#include "files/project_staging.h"
#include "files/win32_names.h"

namespace talvex {

namespace {

// Staging folders tried before the folder counts as taking none.
constexpr int kMostNames = 100;

// The console calls the handler on a thread of its own; the lock keeps the names whole
// while it reads them, and holds the handler back while the files are put in place.
SRWLOCK lock = SRWLOCK_INIT;
std::wstring staging_folder;        // empty: nothing to remove
std::vector<std::wstring> made;     // full names of the files made in it
bool installed = false;

BOOL WINAPI remove_staging(DWORD event) {
  if (!is_ending_event(event)) return FALSE;
  ::AcquireSRWLockExclusive(&lock);
  if (!staging_folder.empty()) {
    for (const std::wstring& name : made) ::DeleteFileW(name.c_str());
    ::RemoveDirectoryW(staging_folder.c_str());
  }
  // The lock stays taken: the program is ending. FALSE passes the event on to the
  // system's own handler, which ends the program.
  return FALSE;
}

std::wstring random_staging_name() {
  static constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::wstring name = L".talvex-staging-";
  for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
  return name;
}

}  // namespace

struct ProjectStaging::State {
  std::wstring project;  // the project's folder, ending in a backslash
  std::wstring staging;  // the staging folder, ending in a backslash
  std::vector<std::wstring> names;
  bool committed = false;
};

ProjectStaging::ProjectStaging(const std::string& folder) : state_(new State) {
  state_->project = system_name(folder);
  if (!state_->project.ends_with(L'\\')) state_->project += L'\\';
  DWORD error = ERROR_SUCCESS;
  for (int i = 0; i < kMostNames; ++i) {
    const std::wstring staging = state_->project + random_staging_name();
    if (::CreateDirectoryW(staging.c_str(), nullptr)) {
      state_->staging = staging + L'\\';
      break;
    }
    error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS) break;
  }
  if (state_->staging.empty()) {
    delete state_;
    throw io_error_from_win32(error, FileStep::kCreate);
  }
  ::AcquireSRWLockExclusive(&lock);
  staging_folder = state_->staging;
  made.clear();
  if (!installed) installed = ::SetConsoleCtrlHandler(remove_staging, TRUE) != 0;
  ::ReleaseSRWLockExclusive(&lock);
}

ProjectStaging::~ProjectStaging() {
  ::AcquireSRWLockExclusive(&lock);
  if (!state_->committed) {
    for (const std::wstring& name : state_->names) ::DeleteFileW((state_->staging + name).c_str());
    ::RemoveDirectoryW(state_->staging.c_str());
  }
  staging_folder.clear();
  made.clear();
  ::ReleaseSRWLockExclusive(&lock);
  delete state_;
}

NativeFile ProjectStaging::create(const std::string& name) {
  const std::wstring file = utf16_of(name);
  ::AcquireSRWLockExclusive(&lock);
  state_->names.push_back(file);
  made.push_back(state_->staging + file);
  ::ReleaseSRWLockExclusive(&lock);
  // Shared for deleting: the handler removes it while it is written.
  const HANDLE handle = ::CreateFileW((state_->staging + file).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw io_error_from_win32(::GetLastError(), FileStep::kCreate);
  return handle;
}

void ProjectStaging::close(NativeFile file) {
  if (!::FlushFileBuffers(file)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    throw io_error_from_win32(error, FileStep::kWrite);
  }
  if (!::CloseHandle(file)) throw io_error_from_win32(::GetLastError(), FileStep::kClose);
}

void ProjectStaging::commit(const std::vector<std::string>& gone) {
  // The handler waits until every file is in place.
  ::AcquireSRWLockExclusive(&lock);
  for (const std::wstring& name : state_->names) {
    if (!::MoveFileExW((state_->staging + name).c_str(), (state_->project + name).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = ::GetLastError();
      ::ReleaseSRWLockExclusive(&lock);
      throw io_error_from_win32(error, FileStep::kClose);
    }
  }
  state_->committed = true;
  for (const std::string& name : gone) ::DeleteFileW((state_->project + utf16_of(name)).c_str());
  ::RemoveDirectoryW(state_->staging.c_str());
  staging_folder.clear();
  made.clear();
  ::ReleaseSRWLockExclusive(&lock);
}

}  // namespace talvex
