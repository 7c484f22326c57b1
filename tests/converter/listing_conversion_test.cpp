#include "converter/listing_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/line_cut.h"
#include "support/line_collector.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

using testing::LineCollector;

// The source lines of a listing's lines, and how often each pass read a line.
Lines convert(const Lines& listing, SourceForm form = SourceForm::kClassic,
              std::vector<std::size_t>* lines_read = nullptr) {
  LineCollector out;
  convert_listing(
      [&](auto&& visit) {
        std::size_t read = 0;
        for (const std::string& line : listing) {
          ++read;
          if (!visit(line)) break;
        }
        if (lines_read != nullptr) lines_read->push_back(read);
      },
      form, out);
  return out.lines;
}

const Lines kWorkedExample = {
    "     0150 C3 53 01     jp   0153",    "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153", "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",
};

TEST(ListingConversion, ConvertsTheWorkedExample) {
  EXPECT_EQ(convert(kWorkedExample),
            (Lines{" jp   L0153", "L0153:", " xor  a", " jr   nz,L0153", " call L4000", " reti"}));
}

TEST(ListingConversion, ConvertsTheOperandRulesExample) {
  const Lines listing = {
      "     0150 21           ld   hl,C000",
      "     0153 36           ld   (hl),FF",
      "     0155 FE           cp   90",
      "     0157 C7           rst  00",
      "     0158 E0           ld   (FF00+40),a ; note",
      "     015A F0           ld   a,(FF00+44)",
      "     015C EA           ld   (C000),a",
      "     015F FA           ld   a,(C000)",
      "     0162 20           jr   nz,0158",
      "     0164 CD           call 0200",
      "     0167 7E           ld   a,(hl)",
      "     0168 00           nop",
      "     0169 E8           add  sp,05",
  };
  EXPECT_EQ(convert(listing), (Lines{" ld   hl,$C000", " ld   [hl],$FF", " cp   $90", " rst  $00",
                                     "L0158:", " ldio [$40],a    ; note", " ldio a,[$44]",
                                     " ld   [$C000],a", " ld   a,[$C000]", " jr   nz,L0158",
                                     " call L0200", " ld   a,[hl]", " nop", " add  sp,05"}));
}

TEST(ListingConversion, BothPassesStopAtTheFirstEndMarker) {
  // "END" and " end" are ordinary lines; both are too short for an address.
  std::vector<std::size_t> lines_read;
  EXPECT_EQ(convert({"END", " end", "end", "     0150 C3           jp   0150"},
                    SourceForm::kClassic, &lines_read),
            (Lines{"", ""}));
  EXPECT_EQ(lines_read, (std::vector<std::size_t>{3, 3}));
  EXPECT_EQ(convert({}), Lines{});
}

TEST(ListingConversion, ATargetEndHidesTheTargetsCollectedAfterIt) {
  EXPECT_EQ(convert({testing::listing_line("0150", "C3", "jp", "0153"),
                     testing::listing_line("0151", "C3", "jp", "end"),
                     testing::listing_line("0152", "C3", "jp", "0154"),
                     testing::listing_line("0153", "00", "nop", ""),
                     testing::listing_line("0154", "00", "nop", "")}),
            (Lines{" jp   L0153", " jp   end", " jp   0154", "L0153:", " nop", " nop"}));
}

TEST(ListingConversion, AgreesWithThePlainImplementationOnRandomListings) {
  // The classic form only, until the plain implementation writes the modern form too.
  for (const SourceForm form : {SourceForm::kClassic}) {
    const bool modern = form == SourceForm::kModern;
    for (const testing::EndMarkers markers :
         {testing::EndMarkers::kNone, testing::EndMarkers::kSome}) {
      const bool whole = markers == testing::EndMarkers::kNone;
      for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Lines listing = testing::reference_split(testing::random_listing(seed, 200, markers));
        testing::ReferenceLists expected;
        expected.source = listing;
        testing::reference_run(expected, modern);
        std::vector<std::size_t> lines_read;
        const Lines output = convert(listing, form, &lines_read);
        ASSERT_EQ(output, expected.output) << "seed " << seed << " modern " << modern;
        if (whole) {
          // Without end markers both passes read all 200 lines and more (a LF CR ends
          // two lines).
          ASSERT_GE(listing.size(), 200U) << "seed " << seed;
          ASSERT_EQ(lines_read, (std::vector<std::size_t>{listing.size(), listing.size()}))
              << "seed " << seed;
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvex
