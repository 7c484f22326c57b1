// The check that the other tests rest on: given a source whose sections put bytes in
// known places, it finds every listed byte there and reports each line that is not.

#include "rom_placement.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

// Code at $0150, the same address $4000 in banks 1 and 2, and code run at $FF80 from a
// floating ROM0 section that also LOADs code for $C000 before it.
constexpr std::string_view kSource =
    "SECTION \"a\", ROM0[$0150]\n"
    " ld a,$12\n"
    " nop\n"
    "SECTION \"b\", ROMX[$4000], BANK[1]\n"
    " db $11,$22\n"
    "SECTION \"c\", ROMX[$4000], BANK[2]\n"
    " db $33,$44,$55\n"
    "SECTION \"d\", ROM0\n"
    "LOAD \"w\", WRAM0[$C000]\n"
    " db $66\n"
    "ENDL\n"
    "LOAD \"h\", HRAM[$FF80]\n"
    " jr @\n"
    "ENDL\n";

struct PlacementCase {
  const char* name;
  std::vector<ListedLine> lines;
  std::vector<std::string> expected_prefixes;  // of the messages, in order
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

const PlacementCase kCases[] = {
    {"EveryLineInPlace",
     {{0x0150, {0x3E, 0x12}, "a"},
      {0x0152, {0x00}, "b"},
      {0x4000, {0x11, 0x22}, "c"},
      {0x4000, {0x33, 0x44}, "d"},
      {0x4002, {0x55}, "e"},
      {0xC000, {0x66}, "f"},
      {0xFF80, {0x18, 0xFE}, "g"}},
     {}},
    {"AByteThatDiffers",
     {{0x0150, {0x3E, 0x13}, "a"}, {0xFF80, {0x18, 0xFE}, "g"}},
     {"ROM offset $00150 holds 3E 12 instead of 3E 13"}},
    {"ASecondListingOfAnAddressInTheFirstBank",
     {{0x4000, {0x11, 0x22}, "c"}, {0x4000, {0x11, 0x22}, "d"}},
     {"ROM offset $08000 holds 33 44 instead of 11 22"}},
    {"ALineNoSectionHolds",
     {{0x0150, {0x3E, 0x12}, "a"}, {0x0200, {0x00}, "z"}, {0xC000, {0x66}, "f"}},
     {"no section of the source holds the line: z"}},
    {"LinesOutOfTheSourcesOrder",
     {{0xC000, {0x66}, "f"}, {0x0150, {0x3E, 0x12}, "a"}},
     {"no section of the source holds the line: a"}},
};

class RomPlacementTest : public ::testing::TestWithParam<PlacementCase> {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }
  Rgbds rgbds_;
};

TEST_P(RomPlacementTest, ReportsEachLineWhoseBytesAreNotAtItsAddress) {
  const TempFolder folder;
  const LinkedRom linked = assemble_and_link(rgbds_, folder.path(), kSource);
  ASSERT_TRUE(linked.ok) << linked.messages;
  std::vector<std::string> problems;
  const std::vector<Placement> placements = placements_of(kSource, linked, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(placements.size(), 5u);
  const std::vector<std::string> messages = misplaced_lines(GetParam().lines, placements, linked);
  ASSERT_EQ(messages.size(), GetParam().expected_prefixes.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].rfind(GetParam().expected_prefixes[i], 0), 0u) << messages[i];
  }
  EXPECT_EQ(rom_bytes_used(linked), 11u);
}

INSTANTIATE_TEST_SUITE_P(Lines, RomPlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RomPlacementTest, ASectionTheMapLacksIsAProblem) {
  LinkedRom linked;
  linked.sections = {{"ROM0", 0, 0x0150, 2, "a"}};
  std::vector<std::string> problems;
  const std::vector<Placement> placements =
      placements_of("SECTION \"a\", ROM0[$0150]\nSECTION \"q\", ROM0[$0200]\n", linked, problems);
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_EQ(placements.front().rom_offset, 0x0150u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems.front().find("\"q\""), std::string::npos) << problems.front();
}

}  // namespace
}  // namespace talvex::testing
