/*
 * Gives a test its own folder under the system's temporary one and reads and writes files there.
 * Names travel as UTF-8 strings: path_of and name_of convert at the border to std::filesystem, and
 * long_form prepares a name just before a file is opened or the folder removed. Setting up and
 * writing report failure by throwing, while the destructor carries on past file system errors.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace talvex::testing {

// The char8_t string makes the path read the bytes as UTF-8; from plain char, Windows would take
// them in its own code page.
std::filesystem::path path_of(std::string_view name) {
  return std::u8string(name.begin(), name.end());
}

std::string name_of(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

std::filesystem::path long_form(const std::string& full_name) {
  std::filesystem::path path = path_of(full_name);
#if defined(_WIN32)
  path.make_preferred();  // the long form takes no "/"
  // A name that already starts with two backslashes, such as a share or a long form, stays as it
  // is, so a second call adds no second prefix.
  if (path.is_absolute() && !full_name.starts_with("\\\\")) path = L"\\\\?\\" + path.wstring();
#endif
  return path;
}

TempFolder::TempFolder() {
  // A name nobody else has: create_directory() answers false for one that exists.
  std::random_device seed;
  std::mt19937_64 random{(std::uint64_t{seed()} << 32) | seed()};
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    const std::filesystem::path candidate = temp / ("talvex-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      // Set only once the folder exists and is ours, as the destructor deletes whatever it names.
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  // On Windows in the long form, so that paths past 260 characters go too.
  const std::filesystem::path folder(long_form(name_of(path_)));
  std::error_code ignored;
  // Tests may leave read-only files and folders behind; open them up so they can go.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, ignored);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    if (ignored) break;
    // A folder is opened up here before increment() tries to enter it. A failure here does not end
    // the walk, because increment() sets `ignored` anew before the check above.
    std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(folder, ignored);
}

std::string TempFolder::file(std::string_view name) const { return name_of(path_ / path_of(name)); }

std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
  const std::string full = file(name);
  std::ofstream out(long_form(full), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::map<std::string, std::string> TempFolder::contents() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    const std::string name = name_of(entry.path().lexically_relative(path_));
    // Links are tested first because is_directory() and is_regular_file() follow them and would
    // report the target instead.
    if (entry.is_symlink()) {
      found[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      found[name] = "<folder>";
    } else if (entry.is_regular_file()) {
      found[name] = read_file(name_of(entry.path()));
    } else {
      found[name] = "<other>";  // a pipe or device: reading it could block
    }
  }
  return found;
}

std::string read_file(const std::string& file_name) {
  // Binary mode keeps CR LF as two bytes on Windows too. A file that cannot be opened reads as
  // empty, just like one with no content.
  std::ifstream in(long_form(file_name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace talvex::testing
