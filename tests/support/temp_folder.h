#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace talvex::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // The full name of `name` inside the folder.
  [[nodiscard]] std::string file(std::string_view name) const;
  // Writes `bytes` to `name` in the folder and returns its full name.
  std::string write(std::string_view name, std::string_view bytes) const;
  // Everything below the folder by its name within it: a file with its bytes, a folder
  // as "<folder>", a symbolic link as "-> " and where it points, anything else "<other>".
  // A file left behind or changed shows as a difference.
  [[nodiscard]] std::map<std::string, std::string> contents() const;

 private:
  std::filesystem::path path_;
};

// Names are UTF-8 bytes on every system; a path keeps the system's own form.
std::filesystem::path path_of(std::string_view name);
std::string name_of(const std::filesystem::path& path);

// The full name `full_name` as a path that the standard library can reach however long
// it is: on Windows in the form "\\?\C:\...", elsewhere as it is.
std::filesystem::path long_form(const std::string& full_name);

// The whole content of a file, or of nothing if it does not exist.
std::string read_file(const std::string& file_name);

}  // namespace talvex::testing
