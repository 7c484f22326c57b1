#include "project/project_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/listing_conversion.h"
#include "converter/names/symbol_names.h"
#include "files/project_folder.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

// A listing of code in bank 0, bank 1 and bank 2 (the second copy of $4000) that name
// each other: a call into bank 1, a local label of bank 0 named from bank 1, a far call
// from bank 0 into bank 2's copy (its made label), a variable in RAM, a name that no
// line carries, a register and the bank controller's register that two banks store to.
const std::vector<std::string> kListing = {
    "     0147 01           ld   bc,XX01",  // the cartridge: MBC1
    "     0150 3E 01        ld   a,01",
    "     0152 EA 00 20     ld   (2000),a",  // rROMB0: bank 1 is selected
    "     0155 CD 00 40     call 4000",     // Far
    "     0158 20 FE        jr   nz,0158",  // Start.loop
    "     015A FA 00 C0     ld   a,(C000)",  // wCount
    "     015D E0 40        ldh  (FF40),a",  // rLCDC
    "     015F C3 62 01     jp   0162",     // a made label of bank 0 alone
    "     0162 3E 02        ld   a,02",
    "     0164 EA 00 20     ld   (2000),a",  // bank 2 is selected
    "     0167 CD 00 40     call 4000",     // bank 2's made label
    "     016A C9           ret",
    "     4000 C3 58 01     jp   0158",
    "     4003 CD 34 12     call 1234",     // Elsewhere, which no line carries
    "     4006 E0 40        ldh  (FF40),a",
    "     4008 EA 00 20     ld   (2000),a",
    "     400B C9           ret",
    "     4000 18 00        jr   4002",     // bank 2: its own made labels
    "     4002 18 FC        jr   4000",
};

constexpr std::string_view kSymbols =
    "00:0150 Start\n00:0158 Start.loop\n00:1234 Elsewhere\n01:4000 Far\n00:C000 wCount\n";

class ProjectOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RomBanks banks = *RomBanks::from_text("1,2");
    const SymbolNames symbols = read_symbol_names(kSymbols, banks, "game.sym");
    NamingOptions naming = naming_by(&symbols, banks);
    naming.code = CodeMode::kListed;
    ProjectFolder project(folder_.file("p"));
    ProjectOutput out(project);
    convert_listing(
        [](auto&& visit) {
          for (const std::string& line : kListing) visit(std::string_view(line));
        },
        SourceForm::kModern, out, naming);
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
  EXPECT_NE(file("bank_000.asm").find("SECTION \"code_0147\", ROM0[$0147]\r\n"), std::string::npos)
      << file("bank_000.asm");
  EXPECT_NE(file("bank_001.asm").find("SECTION \"code_4000\", ROMX[$4000], BANK[1]\r\nFar:\r\n"),
            std::string::npos)
      << file("bank_001.asm");
  EXPECT_NE(file("bank_002.asm").find("SECTION \"code_4000_1\", ROMX[$4000], BANK[2]\r\n"),
            std::string::npos)
      << file("bank_002.asm");
  EXPECT_NE(file("ram.asm").find("wCount:\r\n"), std::string::npos) << file("ram.asm");
}

TEST_F(ProjectOutputTest, ExportsExactlyTheNamesThatAnotherFileUsesAndEndsEachWithItsDefLines) {
  // Far, Start.loop and bank 2's L4000_1 cross the banks, wCount comes from RAM; Start,
  // bank 0's L0162 and bank 2's L4002_1 stay in their files. Each file ends with the DEF
  // lines of the names it uses, in the writer's order, and with no other.
  EXPECT_TRUE(file("bank_000.asm")
                  .ends_with(" ret\r\nEXPORT Start.loop\r\nDEF rROMB0 EQU $2000\r\n"
                             "DEF rLCDC EQU $FF40\r\n"))
      << file("bank_000.asm");
  EXPECT_TRUE(file("bank_001.asm")
                  .ends_with(" ret\r\nEXPORT Far\r\nDEF rROMB0 EQU $2000\r\n"
                             "DEF Elsewhere EQU $1234\r\nDEF rLCDC EQU $FF40\r\n"))
      << file("bank_001.asm");
  EXPECT_TRUE(file("bank_002.asm").ends_with(" jr   L4000_1\r\nEXPORT L4000_1\r\n"))
      << file("bank_002.asm");
  EXPECT_TRUE(file("ram.asm").ends_with("\r\nEXPORT wCount\r\n")) << file("ram.asm");
}

}  // namespace
}  // namespace talvex
