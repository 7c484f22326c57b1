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
  if (report.images_without_png != 0) {
    warnings.push_back(images_as_bytes_message(report.images_without_png, kNoPngInThisBuild));
  }
  if (report.images_not_listed != 0) {
    warnings.push_back(images_as_bytes_message(report.images_not_listed, kImageBytesNotListed));
  }
  return warnings;
}

}  // namespace talvex
