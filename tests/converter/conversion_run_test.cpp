#include "converter/conversion_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/line_lists.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using testing::lines_of;
using Lines = std::vector<std::string>;

LineLists lists_with_source(const Lines& source) {
  LineLists lists;
  for (const std::string& line : source) lists.source.append(line);
  return lists;
}

const Lines kWorkedExample = {
    "     0150 C3 53 01     jp   0153",     "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153",  "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",
};

TEST(ConversionRun, FillsAllFourListsForTheWorkedExample) {
  LineLists lists = lists_with_source(kWorkedExample);
  run_conversion(lists);
  Lines source = kWorkedExample;
  source.emplace_back("end");
  EXPECT_EQ(lines_of(lists.source), source);
  EXPECT_EQ(lines_of(lists.intermediate), (Lines{"0150 jp   0153", "0153 xor  a",
                                                  "0154 jr   nz,0153", "0156 call 4000",
                                                  "0159 reti", "end"}));
  EXPECT_EQ(lines_of(lists.targets), (Lines{"0153", "0153", "4000", "end"}));
  EXPECT_EQ(lines_of(lists.output), (Lines{" jp   L0153", "L0153:", " xor  a", " jr   nz,L0153",
                                            " call L4000", " reti"}));
}

TEST(ConversionRun, ConvertsTheOperandRulesExampleIntoItsSource) {
  LineLists lists = lists_with_source({
      "     0150 21           ld   hl,C000",   "     0153 36           ld   (hl),FF",
      "     0155 FE           cp   90",        "     0157 C7           rst  00",
      "     0158 E0           ld   (FF00+40),a ; note",
      "     015A F0           ld   a,(FF00+44)", "     015C EA           ld   (C000),a",
      "     015F FA           ld   a,(C000)",  "     0162 20           jr   nz,0158",
      "     0164 CD           call 0200",      "     0167 7E           ld   a,(hl)",
      "     0168 00           nop",            "     0169 E8           add  sp,05",
  });
  run_conversion(lists);
  EXPECT_EQ(lines_of(lists.targets), (Lines{"0158", "0200", "end"}));
  EXPECT_EQ(lines_of(lists.output),
            (Lines{" ld   hl,$C000", " ld   [hl],$FF", " cp   $90", " rst  $00", "L0158:",
                   " ldio [$40],a    ; note", " ldio a,[$44]", " ld   [$C000],a",
                   " ld   a,[$C000]", " jr   nz,L0158", " call L0200", " ld   a,[hl]", " nop",
                   " add  sp,05"}));
}

TEST(ConversionRun, OnAnEmptySourceLeavesOnlyEndMarkers) {
  LineLists lists;
  run_conversion(lists);
  EXPECT_EQ(lines_of(lists.source), Lines{"end"});
  EXPECT_EQ(lines_of(lists.intermediate), Lines{"end"});
  EXPECT_EQ(lines_of(lists.targets), Lines{"end"});
  EXPECT_EQ(lines_of(lists.output), Lines{});
}

TEST(ConversionRun, ALineEndStopsTheFirstPassButEndInCapitalsDoesNot) {
  LineLists lists = lists_with_source({"END", " end", "end", "     0150 C3           jp   0150"});
  run_conversion(lists);
  EXPECT_EQ(lines_of(lists.source),
            (Lines{"END", " end", "end", "     0150 C3           jp   0150", "end"}));
  // Both are too short to reach the address columns: each gives a single blank.
  EXPECT_EQ(lines_of(lists.intermediate), (Lines{" ", " ", "end"}));
  EXPECT_EQ(lines_of(lists.targets), Lines{"end"});
  EXPECT_EQ(lines_of(lists.output), (Lines{"", ""}));
}

TEST(ConversionRun, ASecondRunOnTheSameSourceGivesTheSameOutput) {
  LineLists lists = lists_with_source(kWorkedExample);
  run_conversion(lists);
  const Lines first_output = lines_of(lists.output);
  lists.output.append("end");  // as a Save leaves it
  run_conversion(lists);
  EXPECT_EQ(lines_of(lists.output), first_output);
  const Lines source = lines_of(lists.source);
  ASSERT_GE(source.size(), 2U);
  EXPECT_EQ(source[source.size() - 1], "end");
  EXPECT_EQ(source[source.size() - 2], "end");
}

TEST(ConversionRun, AFullListStopsTheRunWhereItFills) {
  // Room for two output lines: the third append fails, nothing is undone.
  LineLists lists{LineList(), LineList(2), LineList(), LineList()};
  for (const std::string& line : kWorkedExample) lists.source.append(line);
  try {
    run_conversion(lists);
    FAIL() << "the run went through";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Unable to insert a line");
  }
  EXPECT_EQ(lines_of(lists.output), (Lines{" jp   L0153", "L0153:"}));
  EXPECT_EQ(lists.intermediate.size(), kWorkedExample.size() + 1);
}

TEST(ConversionRun, AgreesWithThePlainImplementationOnRandomListings) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    const Lines source = testing::reference_split(testing::random_listing(seed, 200));
    LineLists lists = lists_with_source(source);
    run_conversion(lists);
    testing::ReferenceLists expected;
    expected.source = source;
    testing::reference_run(expected);
    ASSERT_EQ(lines_of(lists.intermediate), expected.intermediate) << "seed " << seed;
    ASSERT_EQ(lines_of(lists.targets), expected.targets) << "seed " << seed;
    ASSERT_EQ(lines_of(lists.output), expected.output) << "seed " << seed;
  }
}

}  // namespace
}  // namespace talvex
