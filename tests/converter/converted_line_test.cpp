#include "converter/classic/converted_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sample_listings.h"

namespace talvex {
namespace {

using testing::listing_line;

struct Case {
  std::string listing_line;
  std::vector<std::string> output;  // the label line, if any, and the converted line
};

void expect_cases(const std::vector<std::string>& targets, const std::vector<Case>& cases) {
  TargetSet set;
  for (const std::string& target : targets) set.add(target);
  for (const Case& c : cases) {
    const ConvertedLine converted(c.listing_line, set);
    std::vector<std::string> output;
    if (converted.has_label()) output.emplace_back(converted.label());
    output.push_back(converted.text());
    EXPECT_EQ(output, c.output) << '|' << c.listing_line << '|';
    // A label line is exactly what the address makes it.
    EXPECT_EQ(has_label_line(c.listing_line, set), converted.has_label());
  }
}

TEST(ConvertedLine, LabelsTargetsAndNamesThemInBranches) {
  expect_cases(
      {"0153", "4000"},
      {
          {listing_line("0150", "C3", "jp", "0153"), {" jp   L0153"}},
          {listing_line("0153", "AF", "xor", "a"), {"L0153:", " xor  a"}},
          {listing_line("0154", "20", "jr", "nz,0153"), {" jr   nz,L0153"}},
          {listing_line("0156", "CD", "call", "4000"), {" call L4000"}},
          {listing_line("016C", "E9", "jp", "(hl)"), {" jp   [hl]"}},
          {listing_line("0140", "21", "ld", "hl,0153"), {" ld   hl,$0153"}},
          {listing_line("015A", "F0", "ld", "a,(FF00+44)", "; note"), {" ldio a,[$44]    ; note"}},
      });
}

TEST(ConvertedLine, JudgesLinesByPositionAndExactText) {
  expect_cases({"0153", "[hl]", "c000", "ab ", " "},
               {
                   // A mnemonic in capitals is no branch.
                   {listing_line("0150", "C3", "JP", "0153"), {" JP   0153"}},
                   // The last four characters count, however long the operand is.
                   {listing_line("016C", "E9", "jp", "(hl)"), {" jp   L[hl]"}},
                   {listing_line("016C", "C2", "jp", "nz,x0153"), {" jp   nz,xL0153"}},
                   // Case is kept and distinct.
                   {listing_line("0150", "CD", "call", "c000"), {" call Lc000"}},
                   {listing_line("0150", "CD", "call", "C000"), {" call C000"}},
                   {listing_line("c000", "00", "nop", ""), {"Lc000:", " nop"}},
                   // Short lines: a short address with its blank, an empty converted line.
                   {"     ab", {"Lab :", ""}},
                   {"", {"L :", ""}},
                   {"     0153", {"L0153:", " "}},
                   // A branch mnemonic needs all four of its characters.
                   {"     0150 18           jr", {" jr"}},
               });
}

}  // namespace
}  // namespace talvex
