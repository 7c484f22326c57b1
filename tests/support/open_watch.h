#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace talvex::testing {

// Tells which files in a folder were opened, by any process and in any way, since the
// watch began: the kernel reports every open, so a test sees one that a library makes
// deep inside a call it cannot otherwise look into.
class OpenWatch {
 public:
  explicit OpenWatch(const std::filesystem::path& folder);
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  ~OpenWatch();

  // The names of the files opened so far.
  [[nodiscard]] std::set<std::string> opened();

 private:
  int fd_;
  std::set<std::string> opened_;
};

}  // namespace talvex::testing
