#pragma once

#include <string>
#include <vector>

#include "converter/line_list.h"

namespace talvex::testing {

// Every line of a list, for comparing a whole list in one assertion.
inline std::vector<std::string> lines_of(const LineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list.at(i));
  return lines;
}

inline LineList list_of(const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines) list.append(line);
  return list;
}

}  // namespace talvex::testing
