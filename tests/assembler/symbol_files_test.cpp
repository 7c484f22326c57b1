// Symbol files as rgblink writes them name the modern form's source: programs built here
// with rgbasm and "rgblink -n", listed as a debugger prints their ROM, converted with the
// symbol file that rgblink wrote, and built again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converted_source.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

class SymbolFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }

  // Builds `source` in its own folder named `name`.
  LinkedRom build(const std::string& name, std::string_view source,
                  const std::vector<std::string>& linker_options = {},
                  const std::vector<RenamedSymbol>& renamed = {}) {
    const std::filesystem::path folder = folder_.path() / name;
    std::filesystem::create_directory(folder);
    return assemble_and_link(rgbds_, folder, source, {}, linker_options, renamed);
  }

  TempFolder folder_;
  Rgbds rgbds_;
};

// What rgblink 1.0 writes beyond "BB:AAAA Name": local labels, names of banks over $FF,
// names with "\u" and "\U" escapes, and the exported constants at the end, "VALUE Name".
TEST_F(SymbolFilesTest, RgblinksOwnSymbolFileNamesTheSourceAndTheRomBuildsAgain) {
  const std::string program =
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n ld a,[wCount]\n call Far\n"
      ".loop:\n jr .loop\n"
      "Cafzz::\n nop\n"
      "Smilezzzz::\n nop\n"
      "DEF Const EQU 5\nEXPORT Const\n"
      "DEF Mid EQU $1234\nEXPORT Mid\n"
      "DEF Big EQU $12345\nEXPORT Big\n"
      "SECTION \"far\", ROMX[$4000], BANK[$1A0]\n"
      "Far::\n ret\n"
      "SECTION \"ram\", WRAM0[$C000]\n"
      "wCount:: ds 1\n";
  const LinkedRom original = build("original", program, {},
                                   {{"Cafzz", "Caf\xC3\xA9"}, {"Smilezzzz", "Smile\xF0\x9F\x98\x80"}});
  ASSERT_TRUE(original.ok) << original.messages;
  // What the fixture must hold for the test to mean anything.
  for (const char* written : {"00:0150 Start\n", "00:0156 Start.loop", "Caf\\u00e9",
                              "Smile\\U0001f600", "1a0:4000 Far", "\n05 Const", "\n1234 Mid",
                              "\n00012345 Big"}) {
    ASSERT_NE(original.symbols.find(written), std::string::npos) << written << original.symbols;
  }

  const std::string listing = listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 0x1A0);
  const Conversion conversion = convert_listing(
      folder_, listing,
      {"--dialect", "modern", "--symbols", original.symbol_file, "--bank", "416"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  EXPECT_NE(conversion.messages.find("Left out 2 names"), std::string::npos)
      << conversion.messages;
  for (const char* named : {"Start:\r\n", "ld   a,[wCount]", "call Far", "Start.loop:\r\n",
                            "jr   Start.loop", "Far:\r\n", "BANK[416]"}) {
    EXPECT_NE(conversion.source.find(named), std::string::npos) << named;
  }
  for (const char* left_out : {"Const", "Mid", "Big", "Caf", "Smile"}) {
    EXPECT_EQ(conversion.source.find(left_out), std::string::npos) << left_out;
  }
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == original.rom);
}

// A program without banks, linked with "rgblink -t": its names of $4000-$7FFF are in
// bank 0, and "--bank 0" gives them to the source, which links with "-t" again.
TEST_F(SymbolFilesTest, AProgramWithoutBanksKeepsItsNamesWithBankZero) {
  const std::string program =
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n call Upper\n jr Start\n"
      "SECTION \"high\", ROM0[$4000]\n"
      "Upper::\n ld a,1\n.next:\n ret\n";
  const LinkedRom original = build("original", program, {"-t"});
  ASSERT_TRUE(original.ok) << original.messages;
  ASSERT_NE(original.symbols.find("00:4000 Upper"), std::string::npos) << original.symbols;
  ASSERT_EQ(original.rom.size(), 0x8000U);

  // The second 16 KB of the ROM, where a debugger shows it: at $4000.
  const std::string listing = listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1);
  const Conversion conversion = convert_listing(
      folder_, listing,
      {"--dialect", "modern", "--symbols", original.symbol_file, "--bank", "0"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  for (const char* named : {"Upper:\r\n", "call Upper", "Upper.next:\r\n", "ROM0[$4000]"}) {
    EXPECT_NE(conversion.source.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(conversion.source.find("ROMX"), std::string::npos);
  const LinkedRom rebuilt = build("rebuilt", conversion.source, {"-t"});
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == original.rom);
}

// Banks dumped one after another, each given its bank and so its names by a list.
TEST_F(SymbolFilesTest, AListOfBanksNamesEachCopyFromItsBank) {
  const std::string program =
      "SECTION \"three\", ROMX[$4000], BANK[3]\nInThree::\n jr InThree\n"
      "SECTION \"fifteen\", ROMX[$4000], BANK[15]\nInFifteen::\n jr InFifteen\n";
  const LinkedRom original = build("original", program);
  ASSERT_TRUE(original.ok) << original.messages;
  const std::string listing = listed_rom_bank(original.rom, 3) + listed_rom_bank(original.rom, 15);
  const Conversion conversion = convert_listing(
      folder_, listing,
      {"--dialect", "modern", "--symbols", original.symbol_file, "--bank", "3,15"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  for (const char* named : {"BANK[3]", "InThree:\r\n jr   InThree", "BANK[15]",
                            "InFifteen:\r\n jr   InFifteen"}) {
    EXPECT_NE(conversion.source.find(named), std::string::npos) << named;
  }
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  // Both banks' bytes where the original has them.
  ASSERT_GE(rebuilt.rom.size(), 16U * 0x4000);
  for (const unsigned bank : {3U, 15U}) {
    EXPECT_TRUE(std::equal(original.rom.begin() + bank * 0x4000,
                           original.rom.begin() + (bank + 1) * 0x4000,
                           rebuilt.rom.begin() + bank * 0x4000))
        << bank;
  }
}

}  // namespace
}  // namespace talvex::testing
