#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/converted_line.h"

namespace talvex::testing {

// The lines of a conversion as texts, whichever way the converter hands them over.
struct LineCollector {
  std::vector<std::string> lines;
  void write_line(std::string_view line) { lines.emplace_back(line); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    lines.push_back(std::string(first).append(second).append(third));
  }
  void write_converted(const ConvertedLine& line) {
    if (line.has_label()) lines.emplace_back(line.label());
    lines.push_back(line.text());
  }
};

}  // namespace talvex::testing
