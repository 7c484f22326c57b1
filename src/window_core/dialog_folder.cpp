#include "window_core/dialog_folder.h"

#include <filesystem>
#include <system_error>

namespace talvex {

namespace {

#if defined(_WIN32)
constexpr std::string_view kSeparators = "/\\:";
#else
constexpr std::string_view kSeparators = "/";
#endif

}  // namespace

std::size_t file_name_start(std::string_view file_name) noexcept {
  const std::size_t last = file_name.find_last_of(kSeparators);
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string folder_of(std::string_view file_name) {
  const std::size_t start = file_name_start(file_name);
  if (start == 0) return {};
  std::string_view folder = file_name.substr(0, start);
  // The separator goes, but for the root: "/" or "C:\" and "C:" alone mean other folders.
  const bool root = folder.size() == 1 || (folder.size() >= 2 && folder[folder.size() - 2] == ':');
  if (!root && folder.back() != ':') folder.remove_suffix(1);
  return std::string(folder);
}

std::string working_folder() {
  std::error_code error;
  const std::u8string folder = std::filesystem::current_path(error).u8string();
  if (error) return {};
  return {folder.begin(), folder.end()};
}

}  // namespace talvex
