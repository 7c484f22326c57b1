#include "files/win32_names.h"

#include <windows.h>

#include <array>

namespace talvex {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// Names in one of these forms are already whole: the system takes them as they stand.
bool is_system_form(std::wstring_view name) {
  return name.starts_with(kLongPrefix) || name.starts_with(kDevicePrefix);
}

wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

}  // namespace

std::wstring utf16_of(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), size);
  return text;
}

std::string utf8_of(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int length = static_cast<int>(utf16.size());
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring full_path(const std::wstring& name) {
  if (name.empty() || is_system_form(name)) return name;
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return name;
  full.resize(length);
  return full;
}

std::wstring system_name(const std::string& file_name) {
  const std::wstring full = full_path(utf16_of(file_name));
  if (full.empty() || is_system_form(full)) return full;  // a device (NUL, CON, COM1) too
  if (full.starts_with(L"\\\\")) return std::wstring(kLongPrefix) + L"UNC\\" + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

bool names_a_device(std::wstring_view file_name) {
  if (is_system_form(file_name)) return false;  // the device form asks for a device
  const std::size_t slash = file_name.find_last_of(L"\\/:");
  std::wstring_view name = file_name.substr(slash == std::wstring_view::npos ? 0 : slash + 1);
  // The device is named by what comes before any extension, and blanks after it do not
  // count: "aux.asm", "Nul .txt" and "COM1" are all devices.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring key;
  for (const wchar_t c : name) key += upper(c);
  static constexpr std::array<std::wstring_view, 6> kNames{L"CON",    L"PRN",     L"AUX",
                                                           L"NUL",    L"CONIN$", L"CONOUT$"};
  for (const std::wstring_view device : kNames) {
    if (key == device) return true;
  }
  // COM1 to COM9 and LPT1 to LPT9, and the superscript digits ¹ ² ³ that Windows takes too.
  if (key.size() == 4 && (key.starts_with(L"COM") || key.starts_with(L"LPT"))) {
    const wchar_t digit = key[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
  }
  return false;
}

}  // namespace talvex
