// The modern form, written from a listing's bytes: what each kind of line becomes, where
// runs are placed, and how addresses are named.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "converter/listing_conversion.h"
#include "converter/names/symbol_names.h"
#include "support/line_collector.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

using testing::LineCollector;

Lines convert(const Lines& listing, const NamingOptions& naming = {}) {
  LineCollector out;
  convert_listing(
      [&listing](auto&& visit) {
        for (const std::string& line : listing) {
          if (!visit(line)) break;
        }
      },
      SourceForm::kModern, out, naming);
  return out.lines;
}

// The converted lines of a listing, without the section and definition lines around them;
// hardware registers as numbers, as their bytes give them.
Lines instructions_of(const Lines& listing) {
  Lines lines;
  for (const std::string& line : convert(listing, {nullptr, 1, nullptr, HardwareNames::kNone})) {
    if (line.starts_with("SECTION ") || line.starts_with("LOAD ") || line == "ENDL" ||
        line.starts_with("DEF ")) {
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

struct LineCase {
  std::string listing_line;
  std::string source_line;
};

// One listing line and the one line it becomes, whatever its mnemonic and operand
// columns say: the bytes decide.
TEST(ModernSource, WritesEachLineFromItsBytes) {
  const std::vector<LineCase> cases = {
      {"     0150 3E 10        ld   a,10", " ld   a,$10"},
      // Capitals, lower-case hex, other spellings, no mnemonic at all.
      {"     0150 3e 10        LD A,10", " ld   a,$10"},
      {"     0150 21 00 C0", " ld   hl,$C000"},
      {"     0150 E0 40        ld   (FF00+40), a", " ldh  [$FF40],a"},
      {"     0150 E0 40        ldh  (40),a", " ldh  [$FF40],a"},
      {"     0150 F0 44", " ldh  a,[$FF44]"},
      {"     0150 E2", " ldh  [c],a"},
      {"     0150 F2", " ldh  a,[c]"},
      {"     0150 EA 00 C1     ld   (C100),a", " ld   [$C100],a"},
      {"     0150 FA 00 C1", " ld   a,[$C100]"},
      {"     0150 08 00 C0", " ld   [$C000],sp"},
      {"     0150 FE 90        cp   90", " cp   $90"},
      {"     0150 C6 05        add  05", " add  a,$05"},
      {"     0150 AF           xor  a", " xor  a"},
      {"     0150 96", " sub  [hl]"},
      {"     0150 9E", " sbc  a,[hl]"},
      {"     0150 CE 01", " adc  a,$01"},
      {"     0150 B1", " or   c"},
      {"     0150 E6 0F", " and  $0F"},
      {"     0150 FF           rst  38h", " rst  $38"},
      {"     0150 C7", " rst  $00"},
      {"     0150 F8 05        ldhl sp,05", " ld   hl,sp+$05"},
      {"     0150 F8 F0", " ld   hl,sp-$10"},
      {"     0150 E8 80", " add  sp,-$80"},
      {"     0150 E8 7F", " add  sp,$7F"},
      {"     0150 22           ldi  (hl),a", " ld   [hli],a"},
      {"     0150 3A", " ld   a,[hld]"},
      {"     0150 E9           jp   (hl)", " jp   hl"},
      {"     0150 F9", " ld   sp,hl"},
      {"     0150 76", " halt"},
      {"     0150 10 00", " stop"},
      {"     0150 10 05", " stop $05"},
      {"     0150 C0", " ret  nz"},
      {"     0150 D9", " reti"},
      {"     0150 CB 37", " swap a"},
      {"     0150 CB 7E", " bit  7,[hl]"},
      {"     0150 CB C7", " set  0,a"},
      {"     0150 CB 86", " res  0,[hl]"},
      {"     0150 CB 00", " rlc  b"},
      {"     0150 CB 3F", " srl  a"},
      // Bytes that are not one whole instruction.
      {"     0150 20           db   20", " db   $20"},
      {"     0150 10           stop", " db   $10"},
      {"     0150 76 00        halt", " db   $76,$00"},
      {"     0150 CB", " db   $CB"},
      {"     0150 00 00", " db   $00,$00"},
      {"     0150 3E 10 00", " db   $3E,$10,$00"},
      {"     0150 D3           db   D3", " db   $D3"},
      {"     0150 FD", " db   $FD"},
      // Comments from column 41, as they stand.
      {"     0150 E0 40        ld   (FF00+40),a ; lcd off", " ldh  [$FF40],a    ; lcd off"},
      {"     0150 00           nop" + std::string(14, ' ') + "note   ", " nop    ; note"},
      {"     0150 00           nop" + std::string(14, ' ') + "; a note past ten columns",
       " nop    ; a note past ten columns"},
      // Every other line is a comment, never code.
      {"Address  Bytes        Instruction", "; Address  Bytes        Instruction"},
      {"-------------------------------", "; -------------------------------"},
      {"     0150", ";      0150"},
      {"     0150 ", ";      0150"},
      {"     015G 00           nop", ";      015G 00           nop"},
      {"     0150 0", ";      0150 0"},
      {"     0150 000          nop", ";      0150 000          nop"},
      {"    0150 00            nop", ";     0150 00            nop"},
      {"", ""},
      {"      ", ""},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(instructions_of({c.listing_line}), Lines{c.source_line}) << c.listing_line;
  }
}

TEST(ModernSource, DropsAByteOrderMarkBeforeTheFirstLineOnly) {
  EXPECT_EQ(instructions_of({"\xEF\xBB\xBF     0150 00", "\xEF\xBB\xBF"}),
            (Lines{" nop", "; \xEF\xBB\xBF"}));
  EXPECT_EQ(convert({"\xEF\xBB\xBF"
                     "end",
                     "     0150 00"}),
            Lines{});
}

TEST(ModernSource, LabelsTargetsAndDefinesThoseNoLineStartsAt) {
  EXPECT_EQ(convert({
                "     0150 C3 56 01     jp   0156",
                "     0153 CD 00 40     call 4000",
                "     0156 20 FB        jr   nz,0153",
                "     0158 18 FE        jr   0158",
                "     015A DA 02 00     jp   c,0002",
                "     015D C7           rst  00",
                "     015E E9           jp   hl",
            }),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", " jp   L0156", "L0153:", " call L4000",
                   "L0156:", " jr   nz,L0153", "L0158:", " jr   L0158", " jp   c,L0002",
                   " rst  $00", " jp   hl", "DEF L0002 EQU $0002", "DEF L4000 EQU $4000"}));
}

// A branch from copy 0 to an address where only a later copy has a line names copy 0's
// label, which only a DEF can then define.
TEST(ModernSource, DefinesCopyZerosLabelWhereOnlyALaterCopyHasALine) {
  EXPECT_EQ(convert({
                "     4000 C3 01 40     jp   4001",
                "     4000 00           nop",
                "     4001 C3 01 40     jp   4001",
            }),
            (Lines{"SECTION \"code_4000\", ROMX[$4000], BANK[1]", " jp   L4001",
                   "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]", " nop",
                   "L4001_1:", " jp   L4001_1", "DEF L4001 EQU $4001"}));
}

struct PlacementCase {
  std::string what;
  Lines listing;
  Lines source;
};

TEST(ModernSource, PlacesEveryRunAtItsAddress) {
  const std::vector<PlacementCase> cases = {
      {"a gap opens a second section; comment lines do not",
       {"     0150 00", "; a note", "     0151 00", "     0160 00"},
       {"SECTION \"code_0150\", ROM0[$0150]", " nop", "; ; a note", " nop",
        "SECTION \"code_0160\", ROM0[$0160]", " nop"}},
      {"bytes that are no instruction still count",
       {"     0150 20", "     0151 00"},
       {"SECTION \"code_0150\", ROM0[$0150]", " db   $20", " nop"}},
      {"a run is split at a region boundary",
       {"     3FFF 00", "     4000 00"},
       {"SECTION \"code_3FFF\", ROM0[$3FFF]", " nop", "SECTION \"code_4000\", ROMX[$4000], BANK[1]",
        " nop"}},
      {"a line across ROM0's end is split there; its label before it, the boundary DEFined",
       {"     0150 C3 FE 3F", "     3FFE C3 00 40     jp   4000" + std::string(8, ' ') + "far",
        "     4001 18 FD"},
       {"SECTION \"code_0150\", ROM0[$0150]", " jp   L3FFE", "SECTION \"code_3FFE\", ROM0[$3FFE]",
        "L3FFE:", " db   $C3,$00    ; far", "SECTION \"code_4000\", ROMX[$4000], BANK[1]",
        " db   $40", " jr   L4000", "DEF L4000 EQU $4000"}},
      {"a line across WRAM0's end ends one LOAD block and opens the next",
       {"     CFFF 3E 01", "     D001 00"},
       {"SECTION \"code_CFFF\", ROM0", "LOAD \"ram_CFFF\", WRAM0[$CFFF]", " db   $3E", "ENDL",
        "SECTION \"code_D000\", ROM0", "LOAD \"ram_D000\", WRAMX[$D000]", " db   $01", " nop",
        "ENDL"}},
      {"a line across WRAMX's end leaves its rest to an unplaced run",
       {"     DFFE 21 00 C0"},
       {"SECTION \"code_DFFE\", ROM0", "LOAD \"ram_DFFE\", WRAMX[$DFFE]", " db   $21,$00", "ENDL",
        "SECTION \"bytes_E000\", ROM0", " db   $C0"}},
      {"a line across HRAM's end: the bytes past $FFFF stay with $FFFF",
       {"     FFFE C3 00 01"},
       {"SECTION \"code_FFFE\", ROM0", "LOAD \"ram_FFFE\", HRAM[$FFFE]", " db   $C3", "ENDL",
        "SECTION \"bytes_FFFF\", ROM0", " db   $00,$01"}},
      {"each part of a split line takes the copy of its own addresses",
       {"     7FFF 00", "     7FFF 21 00 C0"},
       {"SECTION \"code_7FFF\", ROMX[$7FFF], BANK[1]", " nop",
        "SECTION \"code_7FFF_1\", ROMX[$7FFF], BANK[2]", " db   $21", "SECTION \"code_8000\", ROM0",
        "LOAD \"ram_8000\", VRAM[$8000]", " db   $00,$C0", "ENDL"}},
      {"code in RAM is loaded from a floating ROM0 section",
       {"     C000 18 FE", "     FF80 00", "     FFFE C9"},
       {"SECTION \"code_C000\", ROM0", "LOAD \"ram_C000\", WRAM0[$C000]", "LC000:", " jr   LC000",
        "ENDL", "SECTION \"code_FF80\", ROM0", "LOAD \"ram_FF80\", HRAM[$FF80]", " nop", "ENDL",
        "SECTION \"code_FFFE\", ROM0", "LOAD \"ram_FFFE\", HRAM[$FFFE]", " ret", "ENDL"}},
      {"each RAM region has its own type",
       {"     8000 00", "     A000 00", "     D000 00"},
       {"SECTION \"code_8000\", ROM0", "LOAD \"ram_8000\", VRAM[$8000]", " nop", "ENDL",
        "SECTION \"code_A000\", ROM0", "LOAD \"ram_A000\", SRAM[$A000]", " nop", "ENDL",
        "SECTION \"code_D000\", ROM0", "LOAD \"ram_D000\", WRAMX[$D000]", " nop", "ENDL"}},
      {"no section type holds echo RAM: its bytes stay bytes, and name no label",
       {"     E000 18 FE        jr   E000", "     FFFF 00"},
       {"SECTION \"bytes_E000\", ROM0", " db   $18,$FE", "SECTION \"bytes_FFFF\", ROM0",
        " db   $00"}},
      {"a second copy of $4000 goes to the next bank, its branches to its own labels",
       {"     4000 C3 03 40", "     4003 18 FE", "     4000 C3 03 40", "     4003 18 FE",
        "     0150 CD 03 40"},
       {"SECTION \"code_4000\", ROMX[$4000], BANK[1]", " jp   L4003", "L4003:", " jr   L4003",
        "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]", " jp   L4003_1",
        "L4003_1:", " jr   L4003_1", "SECTION \"code_0150\", ROM0[$0150]", " call L4003"}},
      {"a second copy with other instruction boundaries is placed whole in the next bank",
       {"     4000 C3 00 40", "     4000 00", "     4001 00"},
       {"SECTION \"code_4000\", ROMX[$4000], BANK[1]", "L4000:", " jp   L4000",
        "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]", "L4000_1:", " nop", " nop"}},
      {"a second copy in ROM0 is kept as bytes; its label, which nothing names, is not defined",
       {"     0150 18 FE", "     0150 18 FE"},
       {"SECTION \"code_0150\", ROM0[$0150]", "L0150:", " jr   L0150",
        "SECTION \"bytes_0150_1\", ROM0", " db   $18,$FE"}},
      {"a label of a copy kept as bytes is defined where a placed line of that copy names it",
       {"     0150 18 FE", "     4000 00", "     0150 00", "     4000 C3 50 01"},
       {"SECTION \"code_0150\", ROM0[$0150]", "L0150:", " jr   L0150",
        "SECTION \"code_4000\", ROMX[$4000], BANK[1]", " nop", "SECTION \"bytes_0150_1\", ROM0",
        " db   $00", "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]", " jp   L0150_1",
        "DEF L0150_1 EQU $0150"}},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(convert(c.listing), c.source) << c.what;
  }
}

TEST(ModernSource, TheBankGivenNamesTheSectionsOfItsCopies) {
  EXPECT_EQ(convert({"     4000 00", "     4000 00"}, {nullptr, 5}),
            (Lines{"SECTION \"code_4000\", ROMX[$4000], BANK[5]", " nop",
                   "SECTION \"code_4000_1\", ROMX[$4000], BANK[6]", " nop"}));
  // Past the last bank there is no section at $4000: the copy stays bytes.
  EXPECT_EQ(convert({"     4000 00", "     4000 00"}, {nullptr, 511}),
            (Lines{"SECTION \"code_4000\", ROMX[$4000], BANK[511]", " nop",
                   "SECTION \"bytes_4000_1\", ROM0", " db   $00"}));
}

TEST(ModernSource, NamesLabelsBranchesAndMemoryOperandsFromTheNamesGiven) {
  AddressNames names;
  names.add(0x0150, "Start");
  names.add(0x0156, "Start.loop");
  names.add(0xC100, "wCounter");
  names.add(0xFF44, "rLY");
  names.add(0x4000, "Far");
  names.add(0xC200, "wTable.end");  // dotted, defined by no line: stays a number
  names.add(0x0200, "Unused");      // named by no operand: no DEF line
  EXPECT_EQ(convert(
                {
                    "     0150 FA 00 C1",
                    "     0153 EA 00 C2",
                    "     0156 F0 44",
                    "     0158 20 FC",
                    "     015A CD 00 40",
                    "     015D 21 00 C1",
                    "     0160 C3 50 01",
                },
                {&names, 1}),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", "Start:", " ld   a,[wCounter]",
                   " ld   [$C200],a", ".loop:", " ldh  a,[rLY]", " jr   nz,.loop",
                   " call Far", " ld   hl,wCounter", " jp   Start", "DEF Far EQU $4000",
                   "DEF wCounter EQU $C100", "DEF rLY EQU $FF44"}));
}

// Of the names given, those that no label line defines get a DEF line only where an
// operand names them; made labels keep theirs where a branch reaches them.
TEST(ModernSource, DefinesOnlyTheNamesThatOperandsName) {
  AddressNames names;
  names.add(0x0200, "Unused");
  names.add(0xC000, "wUnused");
  names.add(0xC001, "wRead");
  names.add(0xC002, "wAsAValue");  // "ld hl,$C002" names it too
  names.add(0xE000, "Echo");           // starts a line that no section places
  names.add(0xE003, "EchoCalled");
  names.add(0x4001, "Banked", 1);  // the second copy's, which bank 512 leaves unplaced
  EXPECT_EQ(convert(
                {
                    "     0150 FA 01 C0",
                    "     0153 21 02 C0",
                    "     0156 CD 03 E0",
                    "     0159 C3 00 03",
                    "     E000 00",
                    "     E001 00",
                    "     4000 00",
                    "     4000 00",
                    "     4001 C3 01 40",
                },
                {&names, 511, nullptr, HardwareNames::kNone}),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", " ld   a,[wRead]", " ld   hl,wAsAValue",
                   " call EchoCalled", " jp   L0300", "SECTION \"bytes_E000\", ROM0", " db   $00",
                   " db   $00", "SECTION \"code_4000\", ROMX[$4000], BANK[511]", " nop",
                   "SECTION \"bytes_4000_1\", ROM0", " db   $00", " db   $C3,$01,$40",
                   "DEF L0300 EQU $0300", "DEF wRead EQU $C001",
                   "DEF wAsAValue EQU $C002", "DEF EchoCalled EQU $E003"}));
}

// 16-bit immediates and rst vectors named as memory operands are, a ROMX address from
// its own bank alone; an address inside a declared variable as its name and the offset.
TEST(ModernSource, NamesImmediatesVectorsAndAddressesInsideVariables) {
  const SymbolNames symbols = read_symbol_names(
      "00:0038 Crash\n00:0200 Data\n00:C000 wTable\n00:C010 wNext\n00:FFA0 hLast\n"
      "01:4100 FarOne\n02:4100 FarTwo\n",
      *RomBanks::from_text("1,2"), "game.sym");
  EXPECT_EQ(
      convert(
          {
              "     0150 FF",        // rst $38: named
              "     0151 EF",        // rst $28: no name
              "     0152 21 00 C0",  // a variable's address
              "     0155 01 03 C0",  // inside it
              "     0158 FA 0F C0",  // its last byte
              "     015B EA 10 C0",  // the next variable
              "     015E 11 00 41",  // ROMX from ROM0: which bank is not known
              "     0161 31 00 02",  // ROM0
              "     0164 3E 00",     // 8 bits: a number
              "     0166 F0 FF",     // past the last HRAM variable's end ($FFFF)
              "     0168 FA 00 E0",  // past WRAM's end
              "     4000 21 00 41",  // bank 1: its own name
              "     4100 00",
              "     4000 21 00 41",  // bank 2: its own name
              "     4100 00",
              "     4000 21 FF 40",  // bank 3, past the names: a number
          },
          {&symbols.names, *RomBanks::from_text("1,2"), &symbols.ram_names, HardwareNames::kNone}),
      (Lines{"SECTION \"code_0150\", ROM0[$0150]",
             " rst  Crash",
             " rst  $28",
             " ld   hl,wTable",
             " ld   bc,wTable+$03",
             " ld   a,[wTable+$0F]",
             " ld   [wNext],a",
             " ld   de,$4100",
             " ld   sp,Data",
             " ld   a,$00",
             " ldh  a,[$FFFF]",
             " ld   a,[$E000]",
             "SECTION \"code_4000\", ROMX[$4000], BANK[1]",
             " ld   hl,FarOne",
             "SECTION \"code_4100\", ROMX[$4100], BANK[1]",
             "FarOne:",
             " nop",
             "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]",
             " ld   hl,FarTwo",
             "SECTION \"code_4100_1\", ROMX[$4100], BANK[2]",
             "FarTwo:",
             " nop",
             "SECTION \"code_4000_2\", ROMX[$4000], BANK[3]",
             " ld   hl,$40FF",
             "SECTION \"wram0_C000\", WRAM0[$C000]",
             "wTable:",
             " ds   $10",
             "wNext:",
             " ds   $0FF0",
             "SECTION \"hram_FFA0\", HRAM[$FFA0]",
             "hLast:",
             " ds   $5F",
             "DEF Crash EQU $0038",
             "DEF Data EQU $0200"}));
}

TEST(ModernSource, ANameOfTheMadeShapeNamesOnlyItsOwnAddress) {
  AddressNames names;
  names.add(0x0200, "L0150");  // refused: $0150's own label is L0150
  names.add(0x0150, "L0150");
  names.add(0xC000, "L0160");  // refused: would clash with the DEF of $0160
  EXPECT_EQ(
      convert({"     0150 C3 00 02", "     0200 FA 00 C0", "     0203 C3 60 01"}, {&names, 1}),
      (Lines{"SECTION \"code_0150\", ROM0[$0150]", "L0150:", " jp   L0200",
             "SECTION \"code_0200\", ROM0[$0200]", "L0200:", " ld   a,[$C000]", " jp   L0160",
             "DEF L0160 EQU $0160"}));
}

TEST(ModernSource, ADottedNameThatNoLineDefinesLeavesItsTargetToAnLLabel) {
  AddressNames names;
  names.add(0x0300, "Main.far");
  names.add(0xE000, "Echo.loop");
  EXPECT_EQ(
      convert({"     0150 C3 00 03", "     E000 18 FE"}, {&names, 1}),
      (Lines{"SECTION \"code_0150\", ROM0[$0150]", " jp   L0300", "SECTION \"bytes_E000\", ROM0",
             " db   $18,$FE", "DEF L0300 EQU $0300"}));
}

// A local label stands as ".local" where the assembler takes it for its parent's: after
// its parent's label line, with no other label line without a dot (a made one too) nor
// a section between; so do the operands that name it there. Anywhere else it is whole.
TEST(ModernSource, WritesALocalLabelAsLocalInsideItsParentsScope) {
  AddressNames names;
  names.add(0x0150, "Start");
  names.add(0x0152, "Start.loop");
  names.add(0x0156, "Start.later");
  names.add(0x0158, "Other");
  names.add(0x015A, "Start.far");
  names.add(0x0200, "Start.away");
  EXPECT_EQ(convert(
                {
                    "     0150 18 00",  // forward, in the scope: .loop
                    "     0152 20 FE",  // .loop
                    "     0154 18 FE",  // a target: its made label ends Start's scope
                    "     0156 18 FA",  // Start.later, whole; its branch to Start.loop too
                    "     0158 18 F8",  // Other's scope: Start.loop whole
                    "     015A 00",     // Start.far, whole in Other's scope
                    "     0200 18 FE",  // a section of its own: no label in scope
                },
                {&names, 1, nullptr, HardwareNames::kNone}),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", "Start:", " jr   .loop", ".loop:",
                   " jr   nz,.loop", "L0154:", " jr   L0154", "Start.later:", " jr   Start.loop",
                   "Other:", " jr   Start.loop", "Start.far:", " nop",
                   "SECTION \"code_0200\", ROM0[$0200]", "Start.away:", " jr   Start.away"}));
}

struct NamedPlace {
  std::uint16_t address;
  std::string name;
  unsigned copy = 0;
};

struct SplitCase {
  const char* what;
  std::vector<NamedPlace> names;
  Lines listing;
  Lines source;
};

// A name inside a listed instruction (data that the debugger decoded as code) stands at
// its address: the line's bytes are written around its label line. Every name of an
// address stands there; branches and memory operands use the first without a dot.
TEST(ModernSource, SplitsLinesAtNames) {
  const std::vector<SplitCase> cases = {
      {"a name at the second byte; the comment stays with the first piece",
       {{0x0151, "Header"}},
       {"     0150 C3 34 12        jp   1234     ; entry"},
       {"SECTION \"code_0150\", ROM0[$0150]", " db   $C3    ; entry", "Header:", " db   $34,$12"}},
      {"a name at the third byte",
       {{0x0152, "Header"}},
       {"     0150 C3 34 12"},
       {"SECTION \"code_0150\", ROM0[$0150]", " db   $C3,$34", "Header:", " db   $12"}},
      {"two names inside one instruction, and one where it starts",
       {{0x0150, "Start"}, {0x0151, "One"}, {0x0152, "Two"}},
       {"     0150 21 34 12"},
       {"SECTION \"code_0150\", ROM0[$0150]", "Start:", " db   $21", "One:", " db   $34",
        "Two:", " db   $12"}},
      {"a name inside, before the region's end and just past it",
       {{0x3FFF, "Last"}, {0x4000, "First"}},
       {"     3FFE 21 34 12"},
       {"SECTION \"code_3FFE\", ROM0[$3FFE]", " db   $21", "Last:", " db   $34",
        "SECTION \"code_4000\", ROMX[$4000], BANK[1]", "First:", " db   $12"}},
      {"several names of one address all stand there; references use the first without a dot",
       {{0x0150, "Start.top"},
        {0x0150, "Start"},
        {0x0150, "Main"},
        {0x0154, "Next"},
        {0x0154, "Other"}},
       {"     0150 00", "     0151 18 FD", "     0153 21 55 01", "     0156 FA 54 01"},
       {"SECTION \"code_0150\", ROM0[$0150]", "Start.top:", "Start:", "Main:", " nop",
        " jr   Start", " db   $21", "Next:", "Other:", " db   $55,$01", " ld   a,[Next]"}},
      {"a local name inside an instruction, reached by its name",
       {{0x0150, "Start"}, {0x0153, "Start.inner"}},
       {"     0150 00", "     0151 C3 00 C0", "     0154 18 FD"},
       {"SECTION \"code_0150\", ROM0[$0150]", "Start:", " nop", " db   $C3,$00",
        ".inner:", " db   $C0", " jr   .inner"}},
      {"in code listed in RAM, inside its LOAD block",
       {{0xFF81, "hDmaStart"}},
       {"     FF80 3E C0"},
       {"SECTION \"code_FF80\", ROM0", "LOAD \"ram_FF80\", HRAM[$FF80]", " db   $3E",
        "hDmaStart:", " db   $C0", "ENDL"}},
      {"each copy of $4000-$7FFF is split at its own bank's names",
       {{0x4001, "InTwo", 1}},
       {"     4000 21 01 40", "     4000 21 01 40"},
       {"SECTION \"code_4000\", ROMX[$4000], BANK[1]", " ld   hl,$4001",
        "SECTION \"code_4000_1\", ROMX[$4000], BANK[2]", " db   $21", "InTwo:", " db   $01,$40"}},
      {"a copy with no section at its address keeps its bytes whole; its name, used, a DEF",
       {{0xE001, "Echo"}},
       {"     E000 21 01 40", "     0150 FA 01 E0"},
       {"SECTION \"bytes_E000\", ROM0", " db   $21,$01,$40", "SECTION \"code_0150\", ROM0[$0150]",
        " ld   a,[Echo]", "DEF Echo EQU $E001"}},
  };
  for (const SplitCase& c : cases) {
    AddressNames names;
    for (const NamedPlace& named : c.names) {
      ASSERT_TRUE(names.add(named.address, named.name, named.copy)) << named.name;
    }
    EXPECT_EQ(convert(c.listing, {&names, 1}), c.source) << c.what;
  }
}

// Registers read and written by ldh, by ld with a full address and by a branch (as data
// decoded as code may hold), with and without a symbol file.
const Lines kListing = {
    "     0150 E0 40        ldh  (40),a",
    "     0152 F0 44        ldh  a,(44)",
    "     0154 FA FF FF     ld   a,(FFFF)",
    "     0157 E0 03        ldh  (03),a",
    "     0159 E0 90        ldh  (90),a",
    "     015B C3 47 FF     jp   FF47",
};

TEST(HardwareNames, BuiltinNamesTheRegistersUsedAndDefinesOnlyThose) {
  EXPECT_EQ(convert(kListing, {}),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", " ldh  [rLCDC],a", " ldh  a,[rLY]",
                   " ld   a,[rIE]", " ldh  [$FF03],a", " ldh  [$FF90],a", " jp   rBGP",
                   "DEF rLCDC EQU $FF40", "DEF rLY EQU $FF44", "DEF rBGP EQU $FF47",
                   "DEF rIE EQU $FFFF"}));
}

TEST(HardwareNames, NoneWritesNumbers) {
  EXPECT_EQ(convert(kListing, {nullptr, 1, nullptr, HardwareNames::kNone}),
            (Lines{"SECTION \"code_0150\", ROM0[$0150]", " ldh  [$FF40],a", " ldh  a,[$FF44]",
                   " ld   a,[$FFFF]", " ldh  [$FF03],a", " ldh  [$FF90],a", " jp   LFF47",
                   "DEF LFF47 EQU $FF47"}));
}

TEST(HardwareNames, IncludeLeavesTheRegistersDefinitionsToTheHardwareInclude) {
  EXPECT_EQ(convert(kListing, {nullptr, 1, nullptr, HardwareNames::kInclude}),
            (Lines{"INCLUDE \"hardware.inc\"", "SECTION \"code_0150\", ROM0[$0150]",
                   " ldh  [rLCDC],a", " ldh  a,[rLY]", " ld   a,[rIE]", " ldh  [$FF03],a",
                   " ldh  [$FF90],a", " jp   rBGP"}));
}

TEST(HardwareNames, TheSymbolFilesNamesComeFirst) {
  AddressNames file;
  file.add(0xFF40, "LcdControl");
  file.add(0xFF90, "hFrame");
  for (const HardwareNames hardware : {HardwareNames::kBuiltin, HardwareNames::kInclude}) {
    Lines expected = {"SECTION \"code_0150\", ROM0[$0150]", " ldh  [LcdControl],a",
                      " ldh  a,[rLY]", " ld   a,[rIE]", " ldh  [$FF03],a", " ldh  [hFrame],a",
                      " jp   rBGP", "DEF LcdControl EQU $FF40"};
    if (hardware == HardwareNames::kInclude) {
      expected.insert(expected.begin(), "INCLUDE \"hardware.inc\"");
      expected.push_back("DEF hFrame EQU $FF90");
    } else {
      expected.insert(expected.end(), {"DEF rLY EQU $FF44", "DEF rBGP EQU $FF47",
                                       "DEF hFrame EQU $FF90", "DEF rIE EQU $FFFF"});
    }
    EXPECT_EQ(convert(kListing, {&file, 1, nullptr, hardware}), expected)
        << static_cast<int>(hardware);
  }
}

// A store to the ROM reaches the bank controller that the type byte at $0147 names
// (or --mbc, where the listing does not show it): its register, or a number; never the
// ROM label of the address, here a name of the symbol file.
TEST(ModernSource, StoresToTheRomNameTheBankRegistersOfTheCartridgesController) {
  struct Case {
    const char* name;
    std::vector<std::string> header;  // the line at $0147, if any
    std::optional<std::uint8_t> given;  // --mbc
    std::vector<std::string> written;   // the four stores, then the DEF lines
  };
  const std::vector<std::string> stores = {
      "     0200 EA 00 20     ld   (2000),a", "     0203 EA 00 21     ld   (2100),a",
      "     0206 EA 00 30     ld   (3000),a", "     0209 EA 00 60     ld   (6000),a",
      "     020C FA 00 20     ld   a,(2000)"};
  AddressNames names;
  names.add(0x2000, "Bank1Start");
  names.add(0x2100, "Bank1More");
  for (const Case& c : {
           Case{"MBC5", {"     0147 1B"}, std::nullopt,
                {" ld   [rROMB0],a", " ld   [$0100+rROMB0],a", " ld   [rROMB1],a",
                 " ld   [$6000],a", " ld   a,[Bank1Start]", "DEF rROMB0 EQU $2000",
                 "DEF rROMB1 EQU $3000"}},
           Case{"MBC3 given", {}, std::uint8_t{0x10},
                {" ld   [rROMB0],a", " ld   [$0100+rROMB0],a", " ld   [$1000+rROMB0],a",
                 " ld   [rRTCLATCH],a", " ld   a,[Bank1Start]", "DEF rROMB0 EQU $2000",
                 "DEF rRTCLATCH EQU $6000"}},
           Case{"ROM only", {"     0147 00"}, std::uint8_t{0x1B},
                {" ld   [$2000],a", " ld   [$2100],a", " ld   [$3000],a", " ld   [$6000],a",
                 " ld   a,[Bank1Start]"}},
           Case{"not known", {}, std::nullopt,
                {" ld   [$2000],a", " ld   [$2100],a", " ld   [$3000],a", " ld   [$6000],a",
                 " ld   a,[Bank1Start]"}},
       }) {
    Lines listing = c.header;
    listing.insert(listing.end(), stores.begin(), stores.end());
    NamingOptions naming{&names, 1};
    naming.code = CodeMode::kListed;
    naming.cartridge_type = c.given;
    Lines written;
    for (const std::string& line : convert(listing, naming)) {
      if (line.starts_with(" ld") || line.starts_with("DEF r")) written.push_back(line);
    }
    EXPECT_EQ(written, c.written) << c.name;
  }
}

// A call from ROM0 into $4000-$7FFF names the routine of the bank that the lines before
// it selected; where no bank is known (none selected, or a call since, which may select
// another; bank 3, not listed), the target is a number, never another bank's label.
TEST(ModernSource, AFarCallNamesTheBankJustSelectedOrANumber) {
  struct Case {
    const char* name;
    const char* type;  // the byte at $0147
    std::vector<std::string> calls;
  };
  for (const Case& c : {
           Case{"MBC5", "1B", {" call L4010_1", " call $4010", " call $4010"}},
           Case{"MBC1", "01", {" call L4010_1", " call $4010", " call $4010"}},
           Case{"ROM only", "00", {" call L4010", " call L4010", " call L4010"}},
       }) {
    const Lines listing = {
        std::string("     0147 ") + c.type,
        "     0200 3E 02        ld   a,02",
        "     0202 EA 00 20     ld   (2000),a",
        "     0205 CD 10 40     call 4010",
        "     0208 CD 10 40     call 4010",
        "     020B 3E 03        ld   a,03",
        "     020D EA 00 20     ld   (2000),a",
        "     0210 CD 10 40     call 4010",
        "     4010 C9           ret",
        "     4010 C9           ret",
    };
    NamingOptions naming{nullptr, 1};
    naming.code = CodeMode::kListed;
    Lines calls;
    for (const std::string& line : convert(listing, naming)) {
      if (line.starts_with(" call")) calls.push_back(line);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace talvex
