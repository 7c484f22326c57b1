// Names in RAM declared as a disassembly project declares its variables: labels in RAM
// sections of their bank, each sized with "ds", around the code listed in RAM.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/listing_conversion.h"
#include "converter/modern/ram_sections.h"
#include "converter/names/symbol_names.h"
#include "support/line_collector.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// The modern form of `listing`, named by the symbol file `symbols`.
Lines convert(const Lines& listing, std::string_view symbols) {
  const SymbolNames names = read_symbol_names(symbols, RomBanks(1), "game.sym");
  testing::LineCollector out;
  convert_listing(
      [&listing](auto&& visit) {
        for (const std::string& line : listing) {
          if (!visit(line)) break;
        }
      },
      SourceForm::kModern, out, {&names.names, 1, &names.ram_names});
  return out.lines;
}

TEST(RamSections, DeclareEachNameInTheSectionOfItsBankSizedToTheNext) {
  const Lines source = convert(
      {
          "     0150 FA 00 C0",  // the first name of $C000
          "     0153 FA 03 C0",  // a dotted name, declared, names its operand
          "     0156 EA 00 D0",  // the first name of $D000, of bank 1
          "     0159 C3 00 C0",  // a target with a declared name: no DEF line
          "     015C C3 05 C0",  // a target with no name: its DEF line stays
      },
      "00:C000 wCount\n00:C002 wAlias\n00:C002 wFirst\n00:C003 wFirst.local\n"
      "00:CFFF wLast\n01:D000 wOne\n03:D000 wThree\n03:D010 wThreeMore\n"
      "00:D800 wFlat\n02:A000 sTwo\n00:A000 sZero\n01:8000 vOne\n00:FF90 hVar\n");
  EXPECT_EQ(source, (Lines{
                        "SECTION \"code_0150\", ROM0[$0150]",
                        " ld   a,[wCount]",
                        " ld   a,[wFirst.local]",
                        " ld   [wOne],a",
                        " jp   wCount",
                        " jp   LC005",
                        "SECTION \"vram_8000_1\", VRAM[$8000], BANK[1]",
                        "vOne:",
                        " ds   $2000",
                        "SECTION \"sram_A000_0\", SRAM[$A000], BANK[0]",
                        "sZero:",
                        " ds   $2000",
                        "SECTION \"sram_A000_2\", SRAM[$A000], BANK[2]",
                        "sTwo:",
                        " ds   $2000",
                        "SECTION \"wram0_C000\", WRAM0[$C000]",
                        "wCount:",
                        " ds   $02",
                        "wAlias:",
                        " ds   $00",
                        "wFirst:",
                        " ds   $01",
                        ".local:",
                        " ds   $0FFC",
                        "wLast:",
                        " ds   $01",
                        // Bank 0 of $D000-$DFFF is read as bank 1 where a bank past 1
                        // is named too: the program has WRAMX banks.
                        "SECTION \"wramx_D000_1\", WRAMX[$D000], BANK[1]",
                        "wOne:",
                        " ds   $0800",
                        "wFlat:",
                        " ds   $0800",
                        "SECTION \"wramx_D000_3\", WRAMX[$D000], BANK[3]",
                        "wThree:",
                        " ds   $10",
                        "wThreeMore:",
                        " ds   $0FF0",
                        "SECTION \"hram_FF90\", HRAM[$FF90]",
                        "hVar:",
                        " ds   $6F",
                        "DEF LC005 EQU $C005",
                    }));
}

// A program linked with "rgblink -w" or "-d" names $D000-$DFFF at bank 0: there WRAM0
// spans it, and so do its sections (bank 1's names with them: "-w" has no WRAMX), which
// the source's first line says.
TEST(RamSections, DeclareWram0AtD000WhereTheFileNamesItAtBankZero) {
  const Lines source = convert({"     0150 FA 00 D0"},
                               "00:C000 wCount\n00:D000 wHigh\n01:D800 wOne\n00:FF80 hVar\n");
  EXPECT_EQ(source, (Lines{
                        "; Link with rgblink -w (or -d): WRAM0 spans $C000-$DFFF, as the "
                        "symbol file names it",
                        "SECTION \"code_0150\", ROM0[$0150]",
                        " ld   a,[wHigh]",
                        "SECTION \"wram0_C000\", WRAM0[$C000]",
                        "wCount:",
                        " ds   $1000",
                        "SECTION \"wram0_D000\", WRAM0[$D000]",
                        "wHigh:",
                        " ds   $0800",
                        "wOne:",
                        " ds   $0800",
                        "SECTION \"hram_FF80\", HRAM[$FF80]",
                        "hVar:",
                        " ds   $7F",
                    }));
  // Without a name at $D000-$DFFF of bank 0, nothing changes, and nothing is said.
  const Lines banked = convert({"     0150 FA 00 D0"}, "01:D000 wHigh\n");
  EXPECT_EQ(banked.front(), "SECTION \"code_0150\", ROM0[$0150]");
  EXPECT_EQ(banked[2], "SECTION \"wramx_D000_1\", WRAMX[$D000], BANK[1]");
}

TEST(RamSections, PutTheNameThatOperandsUseFirstAtItsAddress) {
  // A name without a dot takes an address from a dotted one: memory operands use it.
  const Lines source =
      convert({"     0150 FA 00 C0"}, "00:C000 wTable.start\n00:C000 wTable\n00:C001 wEnd\n");
  EXPECT_EQ(source, (Lines{"SECTION \"code_0150\", ROM0[$0150]", " ld   a,[wTable]",
                           "SECTION \"wram0_C000\", WRAM0[$C000]", "wTable:", " ds   $00",
                           ".start:", " ds   $01", "wEnd:", " ds   $0FFF"}));
}

// rgblink refuses a RAM section that overlaps the RAM range of a LOAD block: the sections
// stop where listed RAM code starts and start again at the next name past it, in every
// bank. The listed lines keep their names as labels; a name inside a listed instruction
// splits it, as in ROM.
TEST(RamSections, LeaveTheRangeOfCodeListedInRamToItsLoadBlock) {
  const Lines source = convert(
      {
          "     C010 00",
          "     C011 00",
          "     FF80 3E C0",
          "     FF82 E0 46",
          "     FF84 C9",
      },
      "00:C000 wBefore\n00:C010 wCode\n00:C012 wAfter\n00:FF80 hDma\n00:FF83 hInside\n"
      "00:FF84 hRet\n00:FF85 hAfter\n");
  EXPECT_EQ(source, (Lines{
                        "SECTION \"code_C010\", ROM0",
                        "LOAD \"ram_C010\", WRAM0[$C010]",
                        "wCode:",
                        " nop",
                        " nop",
                        "ENDL",
                        "SECTION \"code_FF80\", ROM0",
                        "LOAD \"ram_FF80\", HRAM[$FF80]",
                        "hDma:",
                        " ld   a,$C0",
                        " db   $E0",
                        "hInside:",
                        " db   $46",
                        "hRet:",
                        " ret",
                        "ENDL",
                        "SECTION \"wram0_C000\", WRAM0[$C000]",
                        "wBefore:",
                        " ds   $10",
                        "SECTION \"wram0_C012\", WRAM0[$C012]",
                        "wAfter:",
                        " ds   $0FEE",
                        "SECTION \"hram_FF85\", HRAM[$FF85]",
                        "hAfter:",
                        " ds   $7A",
                    }));
}

TEST(RamSections, NoneWithoutNamesInRam) {
  const Lines source = convert({"     0150 FA 00 C0"}, "00:0150 Start\n00:FF40 rLCDC\n");
  EXPECT_EQ(source, (Lines{"SECTION \"code_0150\", ROM0[$0150]", "Start:", " ld   a,[$C000]"}));
}

}  // namespace
}  // namespace talvex
