#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "files/io_error.h"
#include "files/replaced_file.h"
#include "files/win32_names.h"

namespace talvex {

namespace {

// Temporary names tried before the folder counts as taking no new file.
constexpr int kMostNames = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A file this makes may be read while it is written, and removed by the console's
// handler while it is open (RemovedOnSignal), where it cannot be marked to be deleted
// on close.
constexpr DWORD kShareMade = FILE_SHARE_READ | FILE_SHARE_DELETE;

// A name beside `target` (a full name) that still says whose it is, should it outlive
// a killed program. A name part holds 255 characters at most.
std::wstring temporary_name(const std::wstring& target) {
  static constexpr std::wstring_view kLetters =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::size_t name_start = slash == std::wstring::npos ? 0 : slash + 1;
  std::wstring name = target.substr(0, name_start) + L".";
  name.append(target, name_start, 200).append(L".talvex-");
  for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
  return name;
}

// Marks the open `file` to be deleted when its last handle closes (`deleted`), or no
// longer. The system closes a program's handles however it ends, killed outright too
// (under Wine, its server does), so a file so marked never outlives the program. False
// where the file system takes no such mark.
bool set_deleted_on_close(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// A file this makes, to be written and, once complete, kept (renamed over the target
// through its handle): marked to be deleted on close until then.
HANDLE create_new_file(const std::wstring& name) {
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, kShareMade, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) set_deleted_on_close(file, true);
  return file;
}

// Renames the open `file` to `target` (a full name), replacing a file there, in one
// step that the file system makes whole or not at all.
bool rename_over(HANDLE file, const std::wstring& target) {
  const std::size_t name_bytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                      static_cast<DWORD>(block.size())) != 0;
}

}  // namespace

// A pipe is opened as Windows opens it: `pipe_reader` asks nothing more there.
ReplacedFile::ReplacedFile(const std::string& file_name, PipeReader /*pipe_reader*/,
                           InPlace /*in_place*/) {
  // "aux.asm" would open the serial port and "NUL.txt" swallow the source without a word.
  if (names_a_device(utf16_of(file_name))) {
    throw io_error_from_win32(ERROR_INVALID_NAME, FileStep::kCreate);
  }
  const std::wstring name = system_name(file_name);
  // Windows opens no read-only file for writing; asked first, so that the same holds
  // where the calls are answered otherwise (Wine run by root).
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw io_error_from_win32(ERROR_ACCESS_DENIED, FileStep::kCreate);
  }
  // Opened without creating or emptying it, an existing file fails just as creating it
  // would (read-only, a folder, locked), and nothing changes yet.
  const HANDLE target = ::CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) throw io_error_from_win32(error, FileStep::kCreate);
    if (open_replacement(name)) return;
    // Where no temporary file can be made, creating the target fails the same way.
    // Should it work all the same, the new file is written in place and goes again on
    // failure.
    auto removed_on_signal = std::make_unique<RemovedOnSignal>(name);
    fd_ = create_new_file(name);
    if (fd_ == kNoFile) throw io_error_from_win32(::GetLastError(), FileStep::kCreate);
    regular_file_ = true;
    remove_name_ = name;
    removed_on_signal_ = std::move(removed_on_signal);
    return;
  }
  // Devices (NUL, CON) and pipes are written to, never renamed over.
  const bool on_disk = ::GetFileType(target) == FILE_TYPE_DISK;
  if (on_disk && open_replacement(name)) {
    ::CloseHandle(target);
    return;
  }
  fd_ = target;
  regular_file_ = on_disk;
  if (regular_file_ && !::SetEndOfFile(fd_)) {  // the file pointer is at 0: emptied
    const DWORD error = ::GetLastError();
    ::CloseHandle(std::exchange(fd_, kNoFile));
    throw io_error_from_win32(error, FileStep::kCreate);
  }
}

bool ReplacedFile::open_replacement(const std::wstring& target) {
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::unique_ptr<RemovedOnSignal> removed_on_signal;
  for (int i = 0; file == INVALID_HANDLE_VALUE && i < kMostNames; ++i) {
    temporary = temporary_name(target);
    removed_on_signal.reset();  // first: one name is guarded at a time
    // Registered before the file is made: Ctrl+C between the two would leave it.
    removed_on_signal = std::make_unique<RemovedOnSignal>(temporary);
    file = create_new_file(temporary);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  removed_on_signal_ = std::move(removed_on_signal);
  fd_ = file;
  regular_file_ = true;
  replacing_ = true;
  target_name_ = target;
  remove_name_ = temporary;
  return true;
}

ReplacedFile::~ReplacedFile() {
  if (fd_ != kNoFile) ::CloseHandle(fd_);
  if (!remove_name_.empty()) ::DeleteFileW(remove_name_.c_str());
  removed_on_signal_.reset();  // only once the file has gone
}

void ReplacedFile::commit() {
  if (regular_file_ && !::FlushFileBuffers(fd_)) {
    throw io_error_from_win32(::GetLastError(), FileStep::kWrite);
  }
  if (!remove_name_.empty()) {
    // Complete and on the disk: kept from now on, then put in the target's place. Only
    // a program killed between the two leaves it, whole, and the target as it was.
    set_deleted_on_close(fd_, false);
    if (replacing_ && !rename_over(fd_, target_name_)) {
      const DWORD error = ::GetLastError();
      set_deleted_on_close(fd_, true);
      throw io_error_from_win32(error, FileStep::kClose);
    }
  }
  remove_name_.clear();
  if (!::CloseHandle(std::exchange(fd_, kNoFile))) {
    throw io_error_from_win32(::GetLastError(), FileStep::kClose);
  }
  removed_on_signal_.reset();
}

}  // namespace talvex
