#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "window_core/line_list.h"

namespace talvex {

// What Ctrl+C puts on the clipboard from a shown list: the lines `first` to `last` of
// `list`, each whole (not cut as a list draws it), joined by `line_end` with none after
// the last. `last` must be below the list's count and not below `first`.
[[nodiscard]] std::string copied_lines(const LineList& list, std::size_t first, std::size_t last,
                                       std::string_view line_end);

}  // namespace talvex
