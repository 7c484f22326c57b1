#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/io_error.h"
#include "files/system_file.h"
#include "files/win32_names.h"

namespace talvex {

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // The narrow argv can lose characters its code page lacks, so it serves only when the wide
  // command line cannot be split.
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_of(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void prepare_standard_streams() {
  // The source goes out through WriteFile, untranslated; the C runtime's streams are
  // made binary all the same, for anything written through them.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stdin), _O_BINARY);
}

// Windows has no SIGPIPE: the program ends quietly with the status shells give one.
int end_as_broken_pipe() { return 141; }

namespace {

// Called after the handler that removes a file being written (installed later, so
// asked first), which passes the event on.
BOOL WINAPI end_interrupted(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace

void end_on_interrupt_as_the_system_does() { ::SetConsoleCtrlHandler(end_interrupted, TRUE); }

NativeFile standard_input() noexcept { return ::GetStdHandle(STD_INPUT_HANDLE); }

NativeFile standard_output() noexcept { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

NativeFile standard_error() noexcept { return ::GetStdHandle(STD_ERROR_HANDLE); }

void write_text(NativeFile stream, std::string_view text) {
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (::GetConsoleMode(stream, &mode)) {
    // The console takes UTF-16 whatever its code page; UTF-8 bytes would be shown in
    // code page 437 or 1251.
    const std::wstring wide = utf16_of(text);
    std::wstring_view left = wide;
    while (!left.empty()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(std::min<std::size_t>(left.size(), 16384));
      if (!::WriteConsoleW(stream, left.data(), count, &written, nullptr) || written == 0) return;
      left.remove_prefix(written);
    }
    return;
  }
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  try {
    write_all(stream, bytes);
  } catch (const IoError&) {
    // Nowhere is left to say so.
  }
}

bool is_help_request(std::string_view argument) { return argument == "/?"; }

// The stored handle is cleared after the close, so a second call finds null and returns instead of
// closing twice.
void close_standard_output() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  if (!::CloseHandle(output)) throw io_error_from_win32(::GetLastError(), FileStep::kClose);
  ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
}

std::string full_name(const std::string& file_name) {
  return utf8_of(full_path(utf16_of(file_name)));
}

bool is_regular_file(NativeFile file) { return ::GetFileType(file) == FILE_TYPE_DISK; }

bool is_same_file(NativeFile file, const std::string& file_name) {
  if (file_name.empty()) return false;
  // Opened for no access at all: only to ask which file the name stands for.
  const HANDLE named = ::CreateFileW(system_name(file_name).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = is_same_open_file(file, named);
  ::CloseHandle(named);
  return same;
}

bool is_same_open_file(NativeFile file, NativeFile other) {
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION two{};
  if (::GetFileInformationByHandle(file, &one) && ::GetFileInformationByHandle(other, &two)) {
    return one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
           one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
  }
  // Wine answers that call for no standard handle it was given by the host (">> x.lst"
  // in a shell), only this one, and there without the volume: a volume not told is
  // taken as the other's.
  FILE_ID_INFO first{};
  FILE_ID_INFO second{};
  if (!::GetFileInformationByHandleEx(file, FileIdInfo, &first, sizeof first) ||
      !::GetFileInformationByHandleEx(other, FileIdInfo, &second, sizeof second)) {
    return false;
  }
  const bool volume_told = first.VolumeSerialNumber != 0 && second.VolumeSerialNumber != 0;
  return (!volume_told || first.VolumeSerialNumber == second.VolumeSerialNumber) &&
         std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

bool is_folder(const std::string& file_name) {
  const DWORD attributes = ::GetFileAttributesW(system_name(file_name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::size_t read_at(NativeFile file, char* data, std::size_t size, std::uint64_t offset) {
  OVERLAPPED at{};
  // The offset travels in two halves: 0x180000000 gives OffsetHigh 1 and Offset 0x80000000.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!::ReadFile(file, data, static_cast<DWORD>(std::min(size, kMostPerCall)), &got, &at)) {
    const DWORD error = ::GetLastError();
    // With an OVERLAPPED, a read starting at or past the end fails with this code rather than
    // succeeding with no bytes.
    if (error == ERROR_HANDLE_EOF) return 0;
    throw io_error_from_win32(error, FileStep::kRead);
  }
  return got;
}

std::uint64_t known_size(NativeFile file) {
  LARGE_INTEGER size{};
  // Zero stands for an empty file and an unknown size alike, so it does not prove there is nothing
  // to read.
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) || size.QuadPart <= 0)
    return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Reads from the handle's current position. Fewer bytes than asked is no sign of the end; only 0
// is, given a size above 0.
std::size_t read_some(NativeFile file, char* data, std::size_t size) {
  DWORD got = 0;
  if (!::ReadFile(file, data, static_cast<DWORD>(std::min(size, kMostPerCall)), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    throw io_error_from_win32(error, FileStep::kRead);
  }
  return got;
}

void advise_large_pages(char* /*data*/, std::size_t /*size*/) noexcept {}

bool grown_blocks_are_copied() noexcept { return true; }

void write_all(NativeFile file, std::string_view bytes) {
  // Each pass drops what was taken: 2.5 GiB needs at least three calls. A throw leaves the earlier
  // parts written.
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kMostPerCall)),
                     &written, nullptr)) {
      throw io_error_from_win32(::GetLastError(), FileStep::kWrite);
    }
    // A file that takes nothing would be asked for ever.
    if (written == 0) throw io_error_from_win32(ERROR_WRITE_FAULT, FileStep::kWrite);
    bytes.remove_prefix(written);
  }
}

}  // namespace talvex
