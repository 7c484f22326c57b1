#include "window_core/copied_lines.h"

namespace talvex {

std::string copied_lines(const LineList& list, std::size_t first, std::size_t last,
                         std::string_view line_end) {
  std::string text;
  for (std::size_t index = first; index <= last; ++index) {
    if (index != first) text += line_end;
    text += list.line(index);
  }
  return text;
}

}  // namespace talvex
