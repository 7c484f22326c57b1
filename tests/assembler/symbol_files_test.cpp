// Symbol files as rgblink writes them name the modern form's source: programs built here
// with rgbasm and "rgblink -n", listed as a debugger prints their ROM, converted with the
// symbol file that rgblink wrote, and built again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "converted_source.h"
#include "debugger_listing.h"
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
      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file, "--bank", "416"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  EXPECT_NE(conversion.messages.find("Left out 2 names"), std::string::npos)
      << conversion.messages;
  for (const char* named : {"Start:\r\n", "ld   a,[wCount]", "call Far", ".loop:\r\n",
                            "jr   .loop", "Far:\r\n", "BANK[416]"}) {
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
      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file, "--bank", "0"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  for (const char* named : {"Upper:\r\n", "call Upper", "Upper:\r\n ld   a,$01\r\n.next:\r\n", "ROM0[$4000]"}) {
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

// A name of the shape of a made label, "L4000", given to the second copy of $4000: the
// first copy's label of that address is made so, and a target. The name is left out, so
// that the source defines each label once and builds.
TEST_F(SymbolFilesTest, ANameShapedLikeTheFirstCopysMadeLabelIsLeftOutForALaterCopy) {
  const std::string program =
      "SECTION \"one\", ROMX[$4000], BANK[1]\n jr @\n"
      "SECTION \"two\", ROMX[$4000], BANK[2]\nL4000:: jr L4000\n";
  const LinkedRom original = build("original", program);
  ASSERT_TRUE(original.ok) << original.messages;
  ASSERT_NE(original.symbols.find("02:4000 L4000\n"), std::string::npos) << original.symbols;
  const std::string listing = listed_rom_bank(original.rom, 1) + listed_rom_bank(original.rom, 2);
  const Conversion conversion =
      convert_listing(folder_, listing,
                      {"--dialect", "modern", "--symbols", original.symbol_file, "--bank", "1,2"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  EXPECT_NE(conversion.messages.find("Left out 1 name"), std::string::npos) << conversion.messages;
  for (const char* made : {"L4000:\r\n jr   L4000\r\n", "L4000_1:\r\n jr   L4000_1\r\n"}) {
    EXPECT_NE(conversion.source.find(made), std::string::npos) << made;
  }
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  ASSERT_GE(rebuilt.rom.size(), 3U * 0x4000);
  EXPECT_TRUE(std::equal(original.rom.begin() + 0x4000, original.rom.begin() + 3 * 0x4000,
                         rebuilt.rom.begin() + 0x4000));
}

// Addresses that a program names beyond its branches: 16-bit immediates, rst vectors,
// and addresses inside its variables. The source names them so, builds the same ROM, and
// every name comes back from the linker at its bank and address.
TEST_F(SymbolFilesTest, ImmediatesVectorsAndOffsetsInsideVariablesAreNamed) {
  const std::string program =
      "SECTION \"vector\", ROM0[$0038]\nCrash::\n rst Crash\n"
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n ld hl,wTable\n ld a,[wTable+1]\n ld [wTable+$0F],a\n ld de,wNext\n"
      " ld bc,Message\n rst Crash\n ld hl,$4123\n call Far\n jr Start\n"
      "Message::\n db 1, 2\n"
      "SECTION \"far\", ROMX[$4000], BANK[1]\n"
      "Far::\n ld hl,FarTable\n ret\nFarTable::\n db 3\n"
      "SECTION \"wram\", WRAM0[$C000]\nwTable:: ds 16\nwNext:: ds 1\n";
  const LinkedRom original = build("original", program);
  ASSERT_TRUE(original.ok) << original.messages;
  const std::string listing = listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1);
  const Conversion conversion =
      convert_listing(folder_, listing,
                      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  for (const char* named :
       {"Crash:\r\n rst  Crash\r\n", " ld   hl,wTable\r\n ld   a,[wTable+$01]\r\n",
        " ld   [wTable+$0F],a\r\n ld   de,wNext\r\n ld   bc,Message\r\n rst  Crash\r\n",
        // From ROM0 the bank of $4123 is not known.
        " ld   hl,$4123\r\n", "Far:\r\n ld   hl,FarTable\r\n"}) {
    EXPECT_NE(conversion.source.find(named), std::string::npos) << named;
  }
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == original.rom);
  for (const char* place : {"00:0038 Crash", "00:0150 Start", "00:c000 wTable", "00:c010 wNext",
                            "01:4000 Far", "01:4004 FarTable"}) {
    ASSERT_NE(original.symbols.find(std::string(place) + '\n'), std::string::npos) << place;
    EXPECT_NE(rebuilt.symbols.find(std::string(place) + '\n'), std::string::npos) << place;
  }
}

// A program linked with "rgblink -w" has WRAM0 up to $DFFF, and its symbol file names
// $D000-$DFFF at bank 0: the source declares them in WRAM0, says on its first line that
// it links with "-w", and every name comes back at bank 0.
TEST_F(SymbolFilesTest, RamNamedAtBankZeroOfD000IsWram0AndLinksWithDashW) {
  const std::string program =
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n ld a,[wLow]\n ld [wHigh],a\n ld hl,wHighTable+2\n jr Start\n"
      "SECTION \"wram\", WRAM0[$C000]\nwLow:: ds $1000\nwHigh:: ds $10\nwHighTable:: ds 4\n";
  const LinkedRom original = build("original", program, {"-w"});
  ASSERT_TRUE(original.ok) << original.messages;
  for (const char* place : {"00:c000 wLow", "00:d000 wHigh", "00:d010 wHighTable"}) {
    ASSERT_NE(original.symbols.find(std::string(place) + '\n'), std::string::npos)
        << place << original.symbols;
  }
  const Conversion conversion =
      convert_listing(folder_, listed_rom_bank(original.rom, 0),
                      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  EXPECT_TRUE(conversion.source.starts_with("; Link with rgblink -w (or -d)")) << conversion.source;
  for (const char* written : {"SECTION \"wram0_D000\", WRAM0[$D000]\r\nwHigh:\r\n",
                              " ld   hl,wHighTable+$02\r\n"}) {
    EXPECT_NE(conversion.source.find(written), std::string::npos) << written;
  }
  // Without "-w" it cannot link: WRAM0 ends at $CFFF.
  EXPECT_FALSE(build("plain", conversion.source).ok);
  const LinkedRom rebuilt = build("rebuilt", conversion.source, {"-w"});
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(std::equal(original.rom.begin(), original.rom.begin() + 0x4000, rebuilt.rom.begin()));
  for (const char* place : {"00:c000 wLow", "00:d000 wHigh", "00:d010 wHighTable"}) {
    EXPECT_NE(rebuilt.symbols.find(std::string(place) + '\n'), std::string::npos) << place;
  }
}

// Names in RAM, in several banks and several at one address, become labels declared in
// RAM sections, which stop where code listed in HRAM starts (rgblink refuses an overlap);
// that code keeps its names on its lines. "rgblink -n" on the
// output gives back every RAM name at its bank and address.
TEST_F(SymbolFilesTest, RamNamesStandInRamSectionsAndComeBackFromTheLinker) {
  const std::string program =
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n ld a,[wCount]\n ld [wOne],a\n ldh a,[hVar]\n ld [sTwo],a\n"
      " ld a,[vTiles]\n call hDma\n jr Start\n"
      "SECTION \"dma\", ROM0[$0200]\n"
      "DmaCode::\n"
      "LOAD \"hram_code\", HRAM[$FF88]\n"
      "hDma::\n ld a,$C0\nhDmaSet::\n ldh [$FF46],a\n ret\n"
      "ENDL\n"
      "SECTION \"wram0\", WRAM0[$C000]\n"
      "wCount:: ds 2\nwAlias::\nwFirst:: ds 1\n.local:: ds 3\nwLast:: ds 1\n"
      "SECTION \"wramx 1\", WRAMX[$D000], BANK[1]\nwOne:: ds 4\n"
      "SECTION \"wramx 3\", WRAMX[$D000], BANK[3]\nwThree:: ds 4\nwThreeMore:: ds 2\n"
      "SECTION \"hram low\", HRAM[$FF80]\nhBefore:: ds 8\n"
      "SECTION \"hram\", HRAM[$FF90]\nhVar:: ds 1\nhOther:: ds 1\n"
      "SECTION \"sram 0\", SRAM[$A000], BANK[0]\nsZero:: ds 16\n"
      "SECTION \"sram 2\", SRAM[$A000], BANK[2]\nsTwo:: ds 8\n"
      "SECTION \"vram\", VRAM[$8000]\nvTiles:: ds 16\n";
  const LinkedRom original = build("original", program);
  ASSERT_TRUE(original.ok) << original.messages;
  const PlacedSection* dma = original.section("dma");
  ASSERT_NE(dma, nullptr);
  ASSERT_EQ(dma->size, 5U);
  const std::vector<std::uint8_t> dma_bytes(original.rom.begin() + dma->start,
                                            original.rom.begin() + dma->start + 5);
  // The RAM names of the symbol file, as rgblink wrote them.
  std::vector<std::string> ram_names;
  std::istringstream symbols(original.symbols);
  for (std::string line; std::getline(symbols, line);) {
    if (line.size() > 8 && line[2] == ':' && line.substr(3, 4) >= "8000") ram_names.push_back(line);
  }
  for (const char* written : {"01:d000 wOne", "03:d000 wThree", "00:c002 wAlias", "00:c002 wFirst",
                              "00:c003 wFirst.local", "02:a000 sTwo", "00:ff88 hDma",
                              "00:ff8a hDmaSet", "00:ff80 hBefore", "00:ff90 hVar"}) {
    ASSERT_NE(std::find(ram_names.begin(), ram_names.end(), written), ram_names.end())
        << written << '\n'
        << original.symbols;
  }

  // Bank 0 as a debugger prints it, every byte listed, and the DMA code where the
  // program runs it, in HRAM.
  DebuggerListing hram;
  hram.add_instruction(0xFF88, {dma_bytes[0], dma_bytes[1]});
  hram.add_instruction(0xFF8A, {dma_bytes[2], dma_bytes[3]});
  hram.add_instruction(0xFF8C, {dma_bytes[4]});
  const std::string listing = listed_rom_bank(original.rom, 0) + hram.text();
  const Conversion conversion =
      convert_listing(folder_, listing,
                      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  for (const char* declared :
       {"SECTION \"wramx_D000_3\", WRAMX[$D000], BANK[3]\r\nwThree:\r\n ds   $04\r\n",
        "wAlias:\r\n ds   $00\r\nwFirst:\r\n", "hDma:\r\n ld   a,$C0\r\nhDmaSet:\r\n",
        "SECTION \"hram_FF80\", HRAM[$FF80]\r\nhBefore:\r\n ds   $08\r\n"
        "SECTION \"hram_FF90\", HRAM[$FF90]\r\n",
        "ld   a,[wCount]", "ldh  a,[hVar]"}) {
    EXPECT_NE(conversion.source.find(declared), std::string::npos) << declared;
  }
  EXPECT_EQ(conversion.source.find("EQU $C"), std::string::npos) << conversion.source;

  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  // Bank 0 is full: the DMA code's ROM goes to a ROMX bank, bank 0 stays as it was.
  ASSERT_GE(rebuilt.rom.size(), 0x8000U);
  EXPECT_TRUE(std::equal(original.rom.begin(), original.rom.begin() + 0x4000, rebuilt.rom.begin()));
  const PlacedSection* loaded = rebuilt.section("code_FF88");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->type, "ROMX");
  const std::size_t at = std::size_t{loaded->bank} * 0x4000 + (loaded->start - 0x4000U);
  ASSERT_LE(at + 5, rebuilt.rom.size());
  EXPECT_TRUE(std::equal(dma_bytes.begin(), dma_bytes.end(),
                         rebuilt.rom.begin() + static_cast<std::ptrdiff_t>(at)));
  for (const std::string& name : ram_names) {
    EXPECT_NE(rebuilt.symbols.find(name + '\n'), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace talvex::testing
