#pragma once

#include <string>
#include <vector>

class QAbstractItemView;

namespace talvex::testing {

// What a shown list draws, line by line: what the user sees of it.
[[nodiscard]] std::vector<std::string> shown_lines(const QAbstractItemView& view);

}  // namespace talvex::testing
