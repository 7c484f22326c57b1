#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/line_list.h"

namespace talvex::fuzz {

// The lines of a listing file's bytes, split the plain way, apart from the loader:
// everything from the first NUL on is dropped, then each CR LF, CR or LF ends a line,
// and a last line needs no line end.
[[nodiscard]] std::vector<std::string> split_listing(std::string_view bytes);

// A copy of every line of a list, so a state can be compared after the list changed.
[[nodiscard]] std::vector<std::string> lines_of(const LineList& list);

// The bytes Save must write for output lines: each line before the first "end",
// followed by CR LF.
[[nodiscard]] std::string saved_bytes(const std::vector<std::string>& output);

}  // namespace talvex::fuzz
