#include "converted_source.h"

#include "support/run_program.h"

namespace talvex::testing {

Conversion convert_listing(const TempFolder& folder, std::string_view listing,
                           const std::vector<std::string>& options) {
  const std::string listing_file = folder.write("g.lst", listing);
  std::vector<std::string> arguments = {TALVEX_CONVERT, listing_file};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const ProgramResult result = run_program(arguments);
  return {result.exit_status == 0, result.standard_output, result.standard_error};
}

}  // namespace talvex::testing
