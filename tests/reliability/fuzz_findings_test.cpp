// Inputs that the fuzz targets found to break the core, kept so the fault stays fixed.
// Most of them show only under the sanitizers, which is how the suite runs them too.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "window_core/converted_listing.h"
#include "converter/text/listing_text.h"
#include "support/buffer_of.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// An empty listing line gives an intermediate line of one blank, whose converted line is
// an empty view that may carry no address at all; copying it must not pass a null
// pointer on.
TEST(FuzzFindings, AnEmptyListingLineConvertsToAnEmptyLine) {
  const ListingText listing(
      testing::buffer_of("     0150 C3 53 01     jp   0153\n\n     0153 AF           xor  a"));
  const ConvertedListing source(listing);
  Lines rows;
  for (std::size_t row = 0; row < source.row_count(); ++row) rows.push_back(source.row(row));
  EXPECT_EQ(rows, (Lines{" jp   L0153", "", "L0153:", " xor  a"}));
}

}  // namespace
}  // namespace talvex
