#include "window_core/converted_listing.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/buffer_of.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

TEST(ConvertedListing, ShowsTheRowsOfTheClassicSourceInAnyOrder) {
  std::mt19937 random(5);
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    // Long enough for many blocks of rows, with labels spread through them.
    const std::string bytes = testing::random_listing(seed, 1000);
    ByteBuffer buffer = testing::buffer_of(bytes);
    // The targets collected in the scan that cuts the lines, as the window's Open does.
    TargetCollection targets;
    const ListingText listing(std::move(buffer), &targets);
    const ConvertedListing source(listing, targets.targets());
    EXPECT_EQ(ConvertedListing(listing).row_count(), source.row_count());

    testing::ReferenceLists expected;
    expected.source = testing::reference_split(bytes);
    testing::reference_run(expected);
    ASSERT_EQ(source.row_count(), expected.output.size()) << "seed " << seed;
    // Every line was converted, and label lines stand in many blocks of rows.
    ASSERT_EQ(listing.lines_before_end_marker(), listing.line_count()) << "seed " << seed;
    ASSERT_GE(listing.line_count(), 1000U) << "seed " << seed;
    std::set<std::size_t> blocks_with_labels;
    for (std::size_t row = 0; row < expected.output.size(); ++row) {
      const std::string& text = expected.output[row];
      if (text.starts_with('L') && text.ends_with(':')) blocks_with_labels.insert(row / 64);
    }
    ASSERT_GE(blocks_with_labels.size(), 10U) << "seed " << seed;
    for (std::size_t row = 0; row < source.row_count(); ++row) {
      ASSERT_EQ(source.row(row), expected.output[row]) << "seed " << seed << " row " << row;
    }
    for (int probe = 0; probe < 200 && source.row_count() > 0; ++probe) {
      const std::size_t row = random() % source.row_count();
      ASSERT_EQ(source.row(row), expected.output[row]) << "seed " << seed << " row " << row;
    }
  }
}

TEST(ConvertedListing, LabelsLinesWhoseAddressIsNoUpperCaseNumberByTheirText) {
  // A lower-case address that a branch names, a short line, and upper-case ones around.
  const std::string bytes = testing::listing_line("abcd", "00", "nop", "") + "\n" +
                            testing::listing_line("0150", "C3", "jp", "abcd") + "\n" + "     ab\n" +
                            testing::listing_line("0153", "C3", "jp", "0150") + "\n" +
                            testing::listing_line("abcd", "00", "nop", "") + "\n";
  ByteBuffer buffer = testing::buffer_of(bytes);
  TargetCollection targets;
  const ListingText listing(std::move(buffer), &targets);
  const ConvertedListing source(listing, targets.targets());
  testing::ReferenceLists expected;
  expected.source = testing::reference_split(bytes);
  testing::reference_run(expected);
  std::vector<std::string> rows;
  for (std::size_t row = 0; row < source.row_count(); ++row) rows.push_back(source.row(row));
  EXPECT_EQ(rows, expected.output);
  EXPECT_EQ(rows.size(), 8U) << "two label lines for abcd, one for 0150";
}

TEST(ConvertedListing, OfAnEmptyListingHasNoRows) {
  const ListingText listing;
  EXPECT_EQ(ConvertedListing(listing).row_count(), 0U);
  EXPECT_EQ(ConvertedListing().row_count(), 0U);
}

}  // namespace
}  // namespace talvex
