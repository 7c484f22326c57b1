#include "window_core/file_fault.h"

#include <filesystem>
#include <system_error>

#include "errors/messages.h"

namespace talvex {

namespace {

std::filesystem::path path_of(const std::string& utf8) {
  return {std::u8string(utf8.begin(), utf8.end())};
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string cause_of(const std::string& file_name, FileUse use) {
  namespace fs = std::filesystem;
  const fs::path path = path_of(file_name);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return std::string(kIsFolderCause);
  if (!fs::exists(status)) {
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::is_directory(fs::status(folder, error))) {
      return missing_folder_cause(utf8_of(folder));
    }
    return std::string(use == FileUse::kRead ? kNoSuchFileCause : kWriteRefusedCause);
  }
  if (!fs::is_regular_file(status)) return std::string(kNotRegularFileCause);
  return std::string(use == FileUse::kRead ? kReadRefusedCause : kWriteRefusedCause);
}

}  // namespace

std::string file_fault_text(std::string_view message, const std::string& file_name, FileUse use) {
  const bool named = message.find(file_name) != std::string_view::npos;
  return with_file_and_cause(message, named ? std::string_view() : file_name,
                             cause_of(file_name, use));
}

}  // namespace talvex
