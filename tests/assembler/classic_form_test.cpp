// The classic form, what assemblers of the listing's time read, assembled by RGBDS 0.9
// (the last line that reads ldio, with -Wno-obsolete) inside a section at the listing's
// address: every form that the classic rules express gives the listing's bytes.

#include <gtest/gtest.h>

#include "converted_source.h"
#include "instruction_set_listing.h"
#include "rgbds.h"
#include "rom_placement.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

// The forms whose operands the classic rules leave as the debugger wrote them, where
// the assembler reads them otherwise: a bare hex address or value ("ld (C0A8),sp",
// "ld (FF00+c),a", "add sp,D0", "ld hl,sp+D8"), "jp (hl)", whose bracketed form
// "jp [hl]" RGBDS 0.9 no longer reads, and the illegal first bytes ("db D3").
bool classic_expresses(std::uint8_t first, std::uint8_t) {
  switch (first) {
    case 0x08:
    case 0xE2:
    case 0xF2:
    case 0xE8:
    case 0xF8:
    case 0xE9:
      return false;
    default:
      return !is_illegal_opcode(first);
  }
}

TEST(ClassicFormTest, EveryFormTheClassicRulesExpressGivesItsBytesOnRgbds09) {
  Rgbds rgbds;
  TALVEX_NEED_RGBDS(rgbds, "0.9");
  const TempFolder folder;
  const DebuggerListing listing = instruction_set_listing(classic_expresses, true);
  ASSERT_EQ(listing.lines().size(), 512u - 6 - 11);
  const Conversion conversion = convert_listing(folder, listing.text(), {});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  ASSERT_NE(conversion.source.find("ldio"), std::string::npos) << "not the classic form";

  const std::string source = "SECTION \"listing\", ROM0[$0150]\r\n" + conversion.source;
  const LinkedRom linked = assemble_and_link(rgbds, folder.path(), source, {"-Wno-obsolete"});
  ASSERT_TRUE(linked.ok) << linked.messages << "\nin the source:\n" << source;
  EXPECT_EQ(linked.messages, "");
  std::vector<std::string> problems;
  const std::vector<Placement> placements = placements_of(source, linked, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const std::string& message : misplaced_lines(listing.lines(), placements, linked)) {
    ADD_FAILURE() << message;
  }
  EXPECT_EQ(rom_bytes_used(linked), listed_bytes(listing.lines()));
}

}  // namespace
}  // namespace talvex::testing
