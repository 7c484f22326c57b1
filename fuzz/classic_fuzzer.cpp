// The classic form on small inputs, many a second: the rows the window shows, the bytes
// Save writes and the source the batch program writes in blocks must each be exactly
// what the plain implementation in tests/support gives, and no file may stay open.

#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/converted_listing.h"
#include "files/listing_file.h"
#include "fuzz_check.h"
#include "listing_paths.h"
#include "memory_file.h"
#include "support/reference_conversion.h"

using namespace talvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  files();  // made before the count: they stay open for good
  const int free_descriptor = lowest_free_descriptor();
  talvex::testing::ReferenceLists expected;
  expected.source = talvex::testing::reference_split(bytes);
  talvex::testing::reference_run(expected);
  const std::string source = talvex::testing::reference_save(expected.output);
  expected.output.pop_back();  // the end marker that reference_save added

  files().listing.replace(bytes);
  const talvex::ListingText listing = talvex::load_listing(files().listing.path());
  const talvex::ConvertedListing rows(listing);
  FUZZ_CHECK(rows.row_count() == expected.output.size(), "the window shows every source line");
  for (std::size_t row = 0; row < rows.row_count(); ++row) {
    FUZZ_CHECK(rows.row(row) == expected.output[row], "each row is its source line");
  }

  check_save(listing.text(), talvex::SourceForm::kClassic, source);
  FUZZ_CHECK(converted_in_blocks(talvex::SourceForm::kClassic) == source,
             "the batch program's blocks give the same source");
  FUZZ_CHECK(lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
