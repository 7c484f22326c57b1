#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace talvex::testing {

struct Conversion {
  bool ok = false;
  std::string source;
  std::string messages;  // talvex-convert's standard error
};

// Runs the built talvex-convert on `listing` (written to the folder) with `options`
// (such as "--dialect", "modern").
Conversion convert_listing(const TempFolder& folder, std::string_view listing,
                           const std::vector<std::string>& options);

}  // namespace talvex::testing
