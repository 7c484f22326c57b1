#pragma once

#include <set>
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

// The names that the DEF lines of the modern form's `source` define and that no operand
// of it names (a DEF line too many), in the source's order.
[[nodiscard]] std::vector<std::string> unused_definitions(const std::string& source);

// The names of a symbol file as "BANK:ADDRESS NAME", with its bank and address as
// rgblink writes them; comments and exported constants left out.
[[nodiscard]] std::set<std::string> named_places(const std::string& symbols);

}  // namespace talvex::testing
