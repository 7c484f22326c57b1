// The classic form on small inputs, many a second: the rows the window shows and the
// source the batch program's converter writes (each line through the vector writer and
// the plain one) must be exactly what the plain implementation in tests/support gives.
// All in memory: the files' paths are the block_edge target's, so that here each input
// costs little more than its conversions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "window_core/converted_listing.h"
#include "fuzz_check.h"
#include "listing_paths.h"
#include "support/reference_conversion.h"

using namespace talvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  talvex::testing::ReferenceLists expected;
  expected.source = talvex::testing::reference_split(bytes);
  const talvex::ListingText listing = listing_of(bytes);
  // A listing the plain implementation refuses (UTF-16) the converter refuses alike.
  const auto refused = refusal_of([&expected] { talvex::testing::reference_run(expected); });
  if (refused) {
    FUZZ_CHECK(refusal_of([&listing] { (void)converted(listing, talvex::SourceForm::kClassic); }) ==
                   refused,
               "the converter refuses the listing with the same message");
    return 0;
  }
  const std::string source = talvex::testing::reference_save(expected.output);
  expected.output.pop_back();  // the end marker that reference_save added

  const talvex::ConvertedListing rows(listing);
  FUZZ_CHECK(rows.row_count() == expected.output.size(), "the window shows every source line");
  for (std::size_t row = 0; row < rows.row_count(); ++row) {
    FUZZ_CHECK(rows.row(row) == expected.output[row], "each row is its source line");
  }
  FUZZ_CHECK(converted(listing, talvex::SourceForm::kClassic) == source,
             "the batch program's converter gives the same source");
  return 0;
}
