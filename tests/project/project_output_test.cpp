#include "project/project_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/project_folder.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

// Lines as the modern writer gives them: a comment and an include before the first
// section; code in bank 0 and bank 1 that call each other, a local label named from the
// other bank, a far call from bank 0 into bank 2's copy of $4000 (its made label), a
// variable in RAM, a register that both banks use, and DEF lines.
void write_program(ProjectOutput& out) {
  out.write_line("INCLUDE \"hardware.inc\"");
  out.write_line("; the listing's header");
  out.write_line("SECTION \"code_0150\", ROM0[$0150]");
  out.write_line("Start:");
  out.write_line(".loop:");
  out.write_line(" call Far", "    ", "; \"Far\" is in bank 1; Quoted too");
  out.write_line(" jr   nz,.loop");
  // A usual line, written in place: it is noted all the same.
  out.write_in_place(64, [](char* at) {
    const char line[] = " ld   a,[wCount]\r\n ld   hl,$C000\r\n";
    std::memcpy(at, line, sizeof line - 1);
    return sizeof line - 1;
  });
  out.write_line(" ldh  [rLCDC],a");
  out.write_line(" jp   Local");
  out.write_line(" call L4000_1");
  out.write_line("Local:");
  out.write_line(" ret");
  out.write_line("SECTION \"code_4000\", ROMX[$4000], BANK[1]");
  out.write_line("Far:");
  out.write_line(" jp   Start.loop");
  out.write_line(" call Elsewhere");
  out.write_line(" ldh  [rLCDC],a");
  out.write_line("SECTION \"code_4000_1\", ROMX[$4000], BANK[2]");
  out.write_line("L4000_1:");
  out.write_line(" jr   L4002_1");
  out.write_line("L4002_1:");
  out.write_line(" jr   L4000_1");
  out.write_line("SECTION \"wram0_C000\", WRAM0[$C000]");
  out.write_line("wCount:");
  out.write_line(" ds   $02");
  out.write_line("DEF Elsewhere EQU $1234");
  out.write_line("DEF rLCDC EQU $FF40");
  // A label made for a later copy, which the names read from the lines leave out.
  out.write_line("DEF L0150_1 EQU $0150");
}

class ProjectOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProjectFolder project(folder_.file("p"));
    ProjectOutput out(project);
    write_program(out);
    out.finish();
    sources_ = out.source_files();
    project.commit();
  }

  [[nodiscard]] std::string file(const std::string& name) const {
    return testing::read_file(folder_.file("p/" + name));
  }

  testing::TempFolder folder_;
  std::vector<std::string> sources_;
};

TEST_F(ProjectOutputTest, EachSectionGoesToTheFileOfItsBank) {
  EXPECT_EQ(sources_, (std::vector<std::string>{"bank_000.asm", "bank_001.asm", "bank_002.asm",
                                                "ram.asm"}));
  const std::string bank0 = file("bank_000.asm");
  EXPECT_TRUE(bank0.starts_with(
      "INCLUDE \"hardware.inc\"\r\n; the listing's header\r\n"
      "SECTION \"code_0150\", ROM0[$0150]\r\nStart:\r\n"))
      << bank0;
  EXPECT_NE(bank0.find(" ld   a,[wCount]\r\n ld   hl,$C000\r\n ldh  [rLCDC],a\r\n"), std::string::npos);
  EXPECT_TRUE(file("bank_001.asm")
                  .starts_with("INCLUDE \"hardware.inc\"\r\n"
                               "SECTION \"code_4000\", ROMX[$4000], BANK[1]\r\nFar:\r\n"));
  EXPECT_NE(file("ram.asm").find("wCount:\r\n ds   $02\r\n"), std::string::npos);
}

TEST_F(ProjectOutputTest, ExportsExactlyTheNamesThatAnotherFileUsesAndEndsEachWithItsDefLines) {
  // Start.loop and Far cross the banks, wCount comes from RAM; Local, Start and the names
  // in the comment stay in their files. Each file ends with the DEF lines of the names it
  // uses, in their order, and with those that no file is seen to use. Of bank 2's made
  // labels, the one that bank 0 calls is exported, the one that only bank 2 names not.
  EXPECT_TRUE(file("bank_000.asm")
                  .ends_with(" ret\r\nEXPORT Start.loop\r\nDEF rLCDC EQU $FF40\r\n"
                             "DEF L0150_1 EQU $0150\r\n"))
      << file("bank_000.asm");
  EXPECT_TRUE(file("bank_001.asm")
                  .ends_with(" ldh  [rLCDC],a\r\nEXPORT Far\r\nDEF Elsewhere EQU $1234\r\n"
                             "DEF rLCDC EQU $FF40\r\nDEF L0150_1 EQU $0150\r\n"))
      << file("bank_001.asm");
  EXPECT_TRUE(file("bank_002.asm")
                  .ends_with(" jr   L4000_1\r\nEXPORT L4000_1\r\nDEF L0150_1 EQU $0150\r\n"))
      << file("bank_002.asm");
  EXPECT_TRUE(file("ram.asm").ends_with(" ds   $02\r\nEXPORT wCount\r\nDEF L0150_1 EQU $0150\r\n"))
      << file("ram.asm");
}

}  // namespace
}  // namespace talvex
