#pragma once

#include <string>
#include <string_view>

namespace talvex::fuzz {

// A file that lives in memory only (memfd), reachable by a path under /proc/self/fd,
// so each fuzz run goes through the real open, read and write calls without a disk.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name);
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // A path that opens this file afresh, as a file dialog's name would.
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

  void replace(std::string_view bytes) const;
  [[nodiscard]] std::string contents() const;

 private:
  int fd_;
  std::string path_;
};

// The listing that the Open command reads and the file that Save writes, made on the
// first call and kept for all runs of a fuzz target.
struct CommandFiles {
  MemoryFile listing{"listing"};
  MemoryFile source{"source"};
};

const CommandFiles& files();

}  // namespace talvex::fuzz
