#include "converter/text/listing_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/buffer_of.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

ListingText text_of(std::string_view bytes) { return ListingText(testing::buffer_of(bytes)); }

std::vector<std::string> lines_of(const ListingText& text) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < text.line_count(); ++i) lines.emplace_back(text.line(i));
  return lines;
}

TEST(ListingText, FindsEveryLineAsAPlainSplitDoes) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::string bytes = testing::random_listing(seed, 300);
    if (seed % 4 == 0) bytes[bytes.size() / 2] = '\0';
    const ListingText text = text_of(bytes);
    ASSERT_EQ(lines_of(text), testing::reference_split(bytes)) << "seed " << seed;
    // Walking from any line gives the lines from there on.
    std::vector<std::string> from_middle;
    text.for_each_line_from(text.line_count() / 2, [&](std::size_t index, std::string_view line) {
      EXPECT_EQ(line, text.line(index));
      from_middle.emplace_back(line);
      return true;
    });
    EXPECT_EQ(from_middle.size(), text.line_count() - text.line_count() / 2);
  }
}

TEST(ListingText, CountsTheLinesBeforeTheFirstEndMarker) {
  struct Case {
    std::string bytes;
    std::size_t lines;
    std::size_t before_end;
  };
  for (const Case& c : std::vector<Case>{{"", 0, 0},
                                         {"a\nb", 2, 2},
                                         {"a\nend\nb\nend", 4, 1},
                                         {"end", 1, 0},
                                         {"END\n end\nend \n", 3, 3}}) {
    const ListingText text = text_of(c.bytes);
    EXPECT_EQ(text.line_count(), c.lines) << c.bytes;
    EXPECT_EQ(text.lines_before_end_marker(), c.before_end) << c.bytes;
  }
}

}  // namespace
}  // namespace talvex
