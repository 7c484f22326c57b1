#include "project/project_warnings.h"

#include "errors/messages.h"

namespace talvex {

std::vector<std::string> project_warnings(const ProjectReport& report,
                                          const std::string& symbol_file) {
  std::vector<std::string> warnings = symbol_file_warnings(report.symbol_counts, symbol_file);
  for (std::string& warning : report_warnings(report.conversion)) {
    warnings.push_back(std::move(warning));
  }
  if (!report.found_banks.empty()) {
    std::string found;
    for (const unsigned bank : report.found_banks) {
      found += (found.empty() ? "" : ", ") + std::to_string(bank);
    }
    warnings.push_back(banks_found_message(found, report.found_banks.size()));
  }
  return warnings;
}

}  // namespace talvex
