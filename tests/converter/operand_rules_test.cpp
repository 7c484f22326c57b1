#include <gtest/gtest.h>

#include <vector>

#include "converter/classic/operand_rules.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using testing::listing_line;

struct Case {
  std::string listing_line;
  std::string intermediate;
  std::vector<std::string> targets;
};

// The intermediate line as one text: the head and what follows it.
std::string intermediate_text(const std::string& line) {
  const ListingLine fields(line);
  const IntermediateLine intermediate = intermediate_line(fields);
  return std::string(intermediate.head()) + std::string(intermediate.comment_prefix()) +
         std::string(intermediate.comment());
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(intermediate_text(c.listing_line), c.intermediate) << '|' << c.listing_line << '|';
    const ListingLine fields(c.listing_line);
    std::vector<std::string> targets;
    if (const auto target = branch_target(fields)) targets.emplace_back(*target);
    EXPECT_EQ(targets, c.targets) << '|' << c.listing_line << '|';
  }
}

TEST(OperandRules, ConvertTheWorkedExampleLineByLine) {
  expect_cases({
      {"     0150 21           ld   hl,C000", "0150 ld   hl,$C000", {}},
      {"     0153 36           ld   (hl),FF", "0153 ld   [hl],$FF", {}},
      {"     0155 FE           cp   90", "0155 cp   $90", {}},
      {"     0157 C7           rst  00", "0157 rst  $00", {}},
      {"     0158 E0           ld   (FF00+40),a ; note", "0158 ldio [$40],a    ; note", {}},
      {"     015A F0           ld   a,(FF00+44)", "015A ldio a,[$44]", {}},
      {"     015C EA           ld   (C000),a", "015C ld   [$C000],a", {}},
      {"     015F FA           ld   a,(C000)", "015F ld   a,[$C000]", {}},
      {"     0162 20           jr   nz,0158", "0162 jr   nz,0158", {"0158"}},
      {"     0164 CD           call 0200", "0164 call 0200", {"0200"}},
      {"     0167 7E           ld   a,(hl)", "0167 ld   a,[hl]", {}},
      {"     0168 00           nop", "0168 nop", {}},
      {"     0169 E8           add  sp,05", "0169 add  sp,05", {}},
  });
}

TEST(OperandRules, EveryTableOpcodeAppliesItsRule) {
  std::vector<Case> cases;
  for (const char* opcode :
       {"01", "11", "21", "31", "06", "0E", "16", "1E", "26", "2E", "36", "3E", "C6", "CE", "DE"}) {
    cases.push_back({listing_line("0100", opcode, "ld", "r,12"), "0100 ld   r,$12", {}});
  }
  for (const char* opcode :
       {"C7", "CF", "D7", "DF", "E7", "EF", "F7", "FF", "D6", "E6", "EE", "F6", "FE"}) {
    cases.push_back({listing_line("0100", opcode, "op", "12"), "0100 op   $12", {}});
  }
  for (const char* opcode :
       {"20", "28", "30", "38", "C2", "CA", "D2", "DA", "C4", "CC", "D4", "DC"}) {
    cases.push_back({listing_line("0100", opcode, "jp", "c,0200"), "0100 jp   c,0200", {"0200"}});
  }
  for (const char* opcode : {"18", "C3", "CD"}) {
    cases.push_back({listing_line("0100", opcode, "jp", "0200"), "0100 jp   0200", {"0200"}});
  }
  expect_cases(cases);
}

TEST(OperandRules, HandleTheOddLinesAsWritten) {
  expect_cases({
      // Lower-case opcodes match no table.
      {listing_line("0158", "e0", "ld", "(FF00+40),a"), "0158 ld   [FF00+40],a", {}},
      {listing_line("0150", "c3", "jp", "0153"), "0150 jp   0153", {}},
      // The opcode alone decides, whatever the mnemonic.
      {listing_line("0150", "C3", "xor", "a"), "0150 xor  a", {"a"}},
      // The prefix goes on an empty operand and on one that has a "$" already.
      {listing_line("0150", "21", "ld", "hl"), "0150 ld   hl,$", {}},
      {listing_line("0150", "FE", "cp", ""), "0150 cp $", {}},  // line ends at column 25
      {listing_line("0150", "3E", "ld", "a,$12"), "0150 ld   a,$$12", {}},
      // Blanks in columns 41-50 are a comment; a line ending before 41 has none.
      {listing_line("0158", "E0", "ld", "(FF00+40),a", "          "),
       "0158 ldio [$40],a" + std::string(4 + 10, ' '),
       {}},
      {listing_line("015A", "F0", "ld", "a,(FF00+44)"), "015A ldio a,[$44]", {}},
      {listing_line("015A", "F0", "ld", "a,(FF00+44)", "; (x) y"),
       "015A ldio a,[$44]    ; (x) y",
       {}},
      // Characters taken by position, whatever the operand holds.
      {listing_line("0158", "E0", "ld", "(FF00+4,a"), "0158 ldio [$4],a", {}},
      {listing_line("0158", "E0", "ld", ",a"), "0158 ldio [$],a", {}},
      {listing_line("015C", "EA", "ld", "C000,a"), "015C ld   [$000],a", {}},
      // Branches collect their operand even when empty or repeated.
      {listing_line("0162", "20", "jr", "nz"), "0162 jr   nz", {""}},
      {listing_line("0162", "C3", "jp", "end"), "0162 jp   end", {"end"}},
      // An operand field that begins with a comma has no first operand.
      {listing_line("0162", "20", "jr", ",0158"), "0162 jr  ,0158", {"0158"}},
      // A line going on past column 27 keeps the mnemonic's blank.
      {listing_line("0168", "00", "nop", "") + "  ", "0168 nop ", {}},
      // Opcodes without a rule keep their operands.
      {listing_line("0100", "08", "ld", "(C000),sp"), "0100 ld   [C000],sp", {}},
      {listing_line("0100", "F8", "ld", "hl,sp+05"), "0100 ld   hl,sp+05", {}},
      {listing_line("0100", "E2", "ld", "(FF00+c),a"), "0100 ld   [FF00+c],a", {}},
      {listing_line("0100", "F2", "ld", "a,(FF00+c)"), "0100 ld   a,[FF00+c]", {}},
      {"", " ", {}},
  });
}

}  // namespace
}  // namespace talvex
