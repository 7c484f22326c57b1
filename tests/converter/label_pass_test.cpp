#include "converter/label_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/line_lists.h"

namespace talvex {
namespace {

using testing::lines_of;
using testing::list_of;

struct Case {
  std::string intermediate;
  std::vector<std::string> output;
};

void expect_cases(const std::vector<std::string>& targets, const std::vector<Case>& cases) {
  const LineList target_list = list_of(targets);
  const TargetIndex index(target_list);
  std::string scratch;
  for (const Case& c : cases) {
    LineList output;
    label_pass(c.intermediate, index, output, scratch);
    EXPECT_EQ(lines_of(output), c.output) << '|' << c.intermediate << '|';
  }
}

TEST(LabelPass, LabelsTargetsAndNamesThemInBranches) {
  expect_cases({"0153", "0153", "4000", "end"},
               {
                   {"0150 jp   0153", {" jp   L0153"}},
                   {"0153 xor  a", {"L0153:", " xor  a"}},
                   {"0154 jr   nz,0153", {" jr   nz,L0153"}},
                   {"0156 call 4000", {" call L4000"}},
                   {"016C jp   [hl]", {" jp   [hl]"}},
                   {"0140 ld   hl,$0153", {" ld   hl,$0153"}},
                   {"015A ldio a,[$44]    ; note", {" ldio a,[$44]    ; note"}},
               });
}

TEST(LabelPass, JudgesLinesByPositionAndExactText) {
  expect_cases({"0153", "[hl]", "c000", "ab", "end", "0200", "end"},
               {
                   // A mnemonic in capitals is no branch.
                   {"0150 JP   0153", {" JP   0153"}},
                   // The last four characters count, however long the operand is.
                   {"016C jp   [hl]", {" jp   L[hl]"}},
                   {"016C jp   nz,x0153", {" jp   nz,xL0153"}},
                   // Case is kept and distinct.
                   {"0150 call c000", {" call Lc000"}},
                   {"0150 call C000", {" call C000"}},
                   {"c000 nop", {"Lc000:", " nop"}},
                   // An entry "end" hides the targets after it.
                   {"0150 jp   0200", {" jp   0200"}},
                   {"0200 nop", {" nop"}},
                   // Short lines: a short address, an empty converted line.
                   {"ab", {"Lab:", ""}},
                   {" ", {""}},
                   {"0153", {"L0153:", ""}},
                   {"0153 ", {"L0153:", " "}},
                   // A branch mnemonic needs all four of its characters.
                   {"0150 jr", {" jr"}},
               });
}

TEST(SecondPass, StopsAtTheFirstEndMarkerAndLabelsEveryLineOfATarget) {
  const LineList intermediate =
      list_of({"0153 xor  a", "0153 nop", "0154 jr   nz,0153", "end", "0153 ld   a,b"});
  const LineList targets = list_of({"0153", "end"});
  LineList output;
  second_pass(intermediate, targets, output);
  EXPECT_EQ(lines_of(output), (std::vector<std::string>{"L0153:", " xor  a", "L0153:", " nop",
                                                         " jr   nz,L0153"}));
}

}  // namespace
}  // namespace talvex
