#pragma once

#include <string>
#include <vector>

#include "project/project_writer.h"

namespace talvex {

// The warnings of a project written with the symbol file `symbol_file` (empty: none), in
// the order talvex-convert writes them: the symbol file's, the conversion's, the banks
// found in the ROM. Each one line, without a line end or the full stop that
// error_report_text adds.
[[nodiscard]] std::vector<std::string> project_warnings(const ProjectReport& report,
                                                        const std::string& symbol_file);

}  // namespace talvex
