#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvex::testing {

// The lines of a conversion as texts, whichever way the converter hands them over.
struct LineCollector {
  std::vector<std::string> lines;
  void write_line(std::string_view line) { lines.emplace_back(line); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    lines.push_back(std::string(first).append(second).append(third));
  }
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    std::string block(room, '\0');
    const std::size_t written = write(block.data());
    add_written(std::string_view(block).substr(0, written));
    return written;
  }

 private:
  // Lines written as bytes, each ending in CR LF.
  void add_written(std::string_view written) {
    while (!written.empty()) {
      const std::size_t end = written.find("\r\n");
      lines.emplace_back(written.substr(0, end));
      written.remove_prefix(end + 2);
    }
  }
};

}  // namespace talvex::testing
