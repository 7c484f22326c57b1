/*
 * Runs a child program with CreateProcessW, its standard streams redirected to files in a
 * temporary folder that are read back after it ends. Windows passes one command line rather than
 * an array, so the UTF-8 arguments are widened, quoted and joined first.
 */
#include <windows.h>

#include <stdexcept>

#include "support/command_line_win32.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex::testing {

std::wstring wide(const std::string& utf8) {
  // MultiByteToWideChar rejects a length of zero, so empty text returns early.
  if (utf8.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

namespace {

// One argument as the C runtime's parser reads it back: quoted, with the backslashes
// before a quote doubled.
void append_quoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows their meaning. Before a quote they
    // are doubled and one more escapes the quote: a\"b becomes a\\\"b. Before another character
    // they stay as they are: a\b is unchanged.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

}  // namespace

std::wstring command_line(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += L' ';
    append_quoted(line, wide(argument));
  }
  return line;
}

namespace {

HANDLE open_inherited(const std::string& name, bool write) {
  // The TRUE makes the handle inheritable; without it the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = ::CreateFileW(
      wide(name).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + name);
  return file;
}

}  // namespace

ProgramResult run_program(const std::vector<std::string>& arguments, const std::string& input) {
  // Files rather than pipes: nothing can block, whatever the program writes.
  const TempFolder folder;
  const std::string in = folder.write("stdin", input);
  const std::string out = folder.file("stdout");
  const std::string err = folder.file("stderr");

  // Kept in a mutable string because CreateProcessW may write to the buffer it is given.
  std::wstring line = command_line(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = open_inherited(in, false);
  startup.hStdOutput = open_inherited(out, true);
  startup.hStdError = open_inherited(err, true);
  PROCESS_INFORMATION process{};
  // `arguments` must not be empty: its first entry names the program and also begins the command
  // line. The TRUE lets the child inherit the three handles.
  const BOOL started =
      ::CreateProcessW(wide(arguments.front()).c_str(), line.data(), nullptr, nullptr, TRUE,
                       0, nullptr, nullptr, &startup, &process);
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  if (!started) throw std::runtime_error("cannot start " + arguments.front());
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return {static_cast<int>(status), read_file(out), read_file(err)};
}

std::string build_file(const std::string& name) {
  // Only names starting with "/" are changed: /tmp/a becomes Z:\tmp\a.
  if (name.empty() || name.front() != '/') return name;
  std::string on_drive = "Z:" + name;
  for (char& c : on_drive) {
    if (c == '/') c = '\\';
  }
  return on_drive;
}

}  // namespace talvex::testing
