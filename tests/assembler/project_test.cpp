// The modern form written as a project (--project) and built with the project's own
// Makefile by GNU make and RGBDS 1.0: whole programs listed bank by bank give the same
// ROM ("make compare"); a listing of one routine, with the program's ROM beside it
// (--rom), gives the whole ROM back, and an edit of the routine changes only its bytes
// and the header's checksum.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "debugger_listing.h"
#include "generated_program.h"
#include "hardware_include.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

// The header's global checksum, which rgbfix writes anew for any change of the ROM.
const std::set<std::size_t> kGlobalChecksum = {0x14E, 0x14F};

// A program's ROM as a maintained project builds it: linked, then fixed by rgbfix.
struct BuiltRom {
  std::vector<std::uint8_t> rom;
  std::string file;
  std::string symbol_file;
  std::string symbols;  // the symbol file's text
};

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }

  // Linked with `linker_options`, fixed with `fix_options` after rgbfix's -v -p 0xFF.
  BuiltRom build_original(const std::string& source,
                          const std::vector<std::string>& linker_options = {},
                          const std::vector<std::string>& fix_options = {}) {
    const std::filesystem::path folder = folder_.path() / "original";
    std::filesystem::create_directories(folder);
    const LinkedRom linked = assemble_and_link(rgbds_, folder, source, {}, linker_options);
    EXPECT_TRUE(linked.ok) << linked.messages;
    const std::string file = (folder / "g.gb").string();
    std::vector<std::string> fix = {(rgbds_.folder / "rgbfix").string(), "-v", "-p", "0xFF"};
    fix.insert(fix.end(), fix_options.begin(), fix_options.end());
    fix.push_back(file);
    const ProgramResult fixed = run_program(fix);
    EXPECT_EQ(fixed.exit_status, 0) << fixed.standard_error;
    const std::string rom = read_file(file);
    return {{rom.begin(), rom.end()}, file, linked.symbol_file, linked.symbols};
  }

  // Runs talvex-convert on `listing` with --project into the folder "project".
  ProgramResult write_project(const std::string& listing, const std::vector<std::string>& options) {
    const std::string listing_file = folder_.write("game.lst", listing);
    std::vector<std::string> arguments = {TALVEX_CONVERT, listing_file, "--project", project()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run_program(arguments);
  }

  // GNU make in the project, with RGBDS 1.0 first on the PATH.
  ProgramResult make(const std::vector<std::string>& targets = {}) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> arguments = {"/usr/bin/env",
                                          "PATH=" + rgbds_.folder.string() + ":" + (path ? path : ""),
                                          "make", "-C", project()};
    arguments.insert(arguments.end(), targets.begin(), targets.end());
    return run_program(arguments);
  }

  [[nodiscard]] std::string project() const { return folder_.file("project"); }
  [[nodiscard]] std::vector<std::uint8_t> built_rom() const {
    const std::string rom = read_file(folder_.file("project/game.gb"));
    return {rom.begin(), rom.end()};
  }

  TempFolder folder_;
  Rgbds rgbds_;
};

// The offsets where two ROMs of one size differ.
std::set<std::size_t> differences(const std::vector<std::uint8_t>& a,
                                  const std::vector<std::uint8_t>& b) {
  std::set<std::size_t> found;
  for (std::size_t at = 0; at < std::min(a.size(), b.size()); ++at) {
    if (a[at] != b[at]) found.insert(at);
  }
  return found;
}

TEST_F(ProjectTest, AWholeProgramOf64BanksBuildsInParallelAndComparesEqual) {
  const BuiltRom original = build_original(GeneratedProgram(0x7A1E).source());
  ASSERT_EQ(original.rom.size(), GeneratedProgram::kRomSize);
  std::string listing;
  for (unsigned bank = 0; bank < GeneratedProgram::kRomBanks; ++bank) {
    listing += listed_rom_bank(original.rom, bank);
  }
  const ProgramResult written = write_project(listing, {"--symbols", original.symbol_file});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  for (const char* file : {"bank_000.asm", "bank_001.asm", "bank_063.asm", "ram.asm",
                           "Makefile", "README.md", "game.sha1"}) {
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "project" / file)) << file;
  }
  // Names that one bank defines and another uses are exported; the banks' sources are
  // assembled apart, so the link would fail without them.
  EXPECT_NE(read_file(folder_.file("project/bank_000.asm")).find("\r\nEXPORT "), std::string::npos);
  const ProgramResult made = make({"-j8"});
  ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
  EXPECT_TRUE(built_rom() == original.rom);
  const ProgramResult compared = make({"compare"});
  EXPECT_EQ(compared.exit_status, 0) << compared.standard_output << compared.standard_error;
  EXPECT_NE(compared.standard_output.find("game.gb: OK"), std::string::npos);
}

TEST_F(ProjectTest, AWholeProgramWithItsRomAndNoBankFindsEveryBank) {
  const BuiltRom original = build_original(GeneratedProgram(0x51DE).source());
  std::string listing;
  for (unsigned bank = 0; bank < GeneratedProgram::kRomBanks; ++bank) {
    listing += listed_rom_bank(original.rom, bank);
  }
  const ProgramResult written = write_project(listing, {"--rom", original.file});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  std::string banks;
  for (unsigned bank = 1; bank < GeneratedProgram::kRomBanks; ++bank) {
    banks += (bank == 1 ? "" : ", ") + std::to_string(bank);
  }
  EXPECT_NE(written.standard_error.find("in the ROM's banks " + banks + "."), std::string::npos)
      << written.standard_error;
  const ProgramResult made = make({"-j8", "all", "compare"});
  ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
  EXPECT_TRUE(built_rom() == original.rom);
}

// A whole program without banks (32 KB, "rgblink -t"), listed whole and written with
// either way of telling code from data: NAME.sha1 is written from the listed bytes, and
// the Makefile rebuilds the same ROM.
TEST_F(ProjectTest, AWholeProgramWithoutBanksComparesEqualTracedAndListed) {
  const BuiltRom original = build_original(
      "SECTION \"entry\", ROM0[$0100]\n nop\n jp Start\n ds $4C, 0\n"
      "SECTION \"home\", ROM0[$0150]\nStart::\n call Upper\n jr Start\n"
      "SECTION \"high\", ROM0[$4000]\nUpper::\n ld a,$12\n ret\n db \"text at the top\"\n",
      {"-t"});
  ASSERT_EQ(original.rom.size(), 0x8000U);
  const std::string listing = listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1);
  for (const char* code : {"traced", "listed"}) {
    SCOPED_TRACE(code);
    const ProgramResult written = write_project(listing, {"--bank", "0", "--code", code});
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "project/game.sha1"));
    const ProgramResult made = make({"-j8", "all", "compare"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
    EXPECT_TRUE(built_rom() == original.rom);
  }
}

TEST_F(ProjectTest, GalacticArmadaRebuildsFromItsListing) {
  const std::filesystem::path game = TALVEX_PROGRAMS_DIR "/galactic-armada";
  if (!std::filesystem::exists(game / "GalacticArmada.gb")) GTEST_SKIP() << "no " << game;
  const std::string rom = read_file((game / "GalacticArmada.gb").string());
  const std::vector<std::uint8_t> bytes(rom.begin(), rom.end());
  const ProgramResult written =
      write_project(listed_rom_bank(bytes, 0) + listed_rom_bank(bytes, 1),
                    {"--symbols", (game / "GalacticArmada.sym").string()});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  const ProgramResult made = make({"-j8", "all", "compare"});
  ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
  EXPECT_TRUE(built_rom() == bytes);
}

// A program whose WRAM0 spans $C000-$DFFF, linked with "rgblink -w" or "-d": its symbol
// file names $D000-$DFFF at bank 0. The project declares that RAM as WRAM0, and its
// Makefile links with the flag that the header allows ("-d" for a DMG game, "-w" for one
// that runs on the CGB too), so that the rebuilt ROM is the same and rgblink's symbol file
// names every name of the original at its bank and address.
TEST_F(ProjectTest, RamNamedAtBankZeroOfD000LinksWithTheFlagThatTheHeaderAllows) {
  const std::string program =
      "SECTION \"entry\", ROM0[$0100]\n nop\n jp Start\n ds $4C, 0\n"
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n ld a,[wLow]\n ld [wHigh],a\n ld hl,wHighTable+2\n call Far\n jr Start\n"
      "SECTION \"far\", ROMX[$4000], BANK[1]\n"
      "Far::\n ld a,[wHigh]\n ld [wLast],a\n ret\n"
      "SECTION \"wram\", WRAM0[$C000]\n"
      "wLow:: ds $1000\nwHigh:: ds $10\nwHighTable:: ds 4\nwLast:: ds 1\n";
  struct Case {
    const char* linked_with;
    std::vector<std::string> fix_options;  // rgbfix's CGB flag
    const char* makefile_flag;
  };
  for (const Case& link : {Case{"-d", {}, "-d"}, Case{"-w", {"-c"}, "-w"}, Case{"-w", {}, "-d"}}) {
    SCOPED_TRACE(std::string(link.linked_with) + (link.fix_options.empty() ? " DMG" : " CGB"));
    std::filesystem::remove_all(folder_.path() / "original");
    std::filesystem::remove_all(project());
    const BuiltRom original = build_original(program, {link.linked_with}, link.fix_options);
    ASSERT_NE(original.symbols.find("00:d000 wHigh\n"), std::string::npos) << original.symbols;
    const ProgramResult written =
        write_project(listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1),
                      {"--symbols", original.symbol_file});
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    // ram.asm declares the RAM and says how it links; bank 0's source does not.
    const std::string ram = read_file(folder_.file("project/ram.asm"));
    EXPECT_TRUE(ram.starts_with("; Link with rgblink -w (or -d)")) << ram;
    EXPECT_NE(ram.find("WRAM0[$D000]"), std::string::npos) << ram;
    EXPECT_EQ(read_file(folder_.file("project/bank_000.asm")).find("; Link with"), std::string::npos);
    EXPECT_NE(read_file(folder_.file("project/Makefile"))
                  .find("$(RGBLINK) " + std::string(link.makefile_flag) + " -n game.sym"),
              std::string::npos)
        << read_file(folder_.file("project/Makefile"));
    const ProgramResult made = make({"-j8", "all", "compare"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
    EXPECT_TRUE(built_rom() == original.rom);
    const std::string rebuilt = read_file(folder_.file("project/game.sym"));
    std::size_t names = 0;
    for (std::size_t at = 0; at < original.symbols.size();) {
      const std::size_t end = original.symbols.find('\n', at);
      const std::string line = original.symbols.substr(at, end - at + 1);
      at = end + 1;
      if (line.starts_with(";")) continue;
      ++names;
      EXPECT_NE(rebuilt.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(names, 6U);
  }
}

// With the hardware include, a register's name that the symbol file gives to a routine
// is purged after the INCLUDE of every source, not of the first alone: bank 1's call of
// the routine would otherwise assemble to the register's address.
TEST_F(ProjectTest, ARegisterNameGivenToARoutineIsPurgedInEverySourceThatIncludesTheRegisters) {
  std::string why_absent;
  const std::optional<std::filesystem::path> include = find_hardware_include(why_absent);
  if (!include) GTEST_SKIP() << why_absent;
  const BuiltRom original = build_original(
      "SECTION \"entry\", ROM0[$0100]\n nop\n jp Start\n ds $4C, 0\n"
      "SECTION \"home\", ROM0[$0150]\n"
      "Start::\n call rLY\n call Far\n jr Start\n"
      "rLY::\n ret\n"
      "SECTION \"far\", ROMX[$4000], BANK[1]\n"
      "Far::\n call rLY\n ret\n");
  const ProgramResult written =
      write_project(listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1),
                    {"--symbols", original.symbol_file, "--hardware-names", "include"});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  for (const char* file : {"project/bank_000.asm", "project/bank_001.asm"}) {
    const std::string source = read_file(folder_.file(file));
    EXPECT_NE(source.find("INCLUDE \"hardware.inc\"\r\nPURGE rLY\r\n"), std::string::npos)
        << file << "\n" << source;
  }
  std::filesystem::copy_file(*include, folder_.path() / "project" / "hardware.inc");
  const ProgramResult made = make({"-j8", "all", "compare"});
  ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
  EXPECT_TRUE(built_rom() == original.rom);
}

// A program of four banks (MBC1) whose ROM0 selects bank 2 and calls its routine: the
// trace follows the call into bank 2's copy, so bank 0's source names that copy's made
// label (L4000_1), which bank 2's source defines and must export.
const char* const kFarCall = R"(SECTION "entry", ROM0[$0100]
 nop
 jp $0150
 ds $4C, 0
SECTION "home", ROM0[$0150]
 ld a,2
 ld [$2000],a
 call $4000
 jr @-8
SECTION "bank1", ROMX[$4000], BANK[1]
 ld a,1
 ret
SECTION "bank2", ROMX[$4000], BANK[2]
 ld a,2
 ld b,3
 ret
SECTION "bank3", ROMX[$4000], BANK[3]
 ds $10, $B3
)";

// The listing of every bank of `rom`, bank by bank.
std::string listed_banks(const std::vector<std::uint8_t>& rom, unsigned banks) {
  std::string listing;
  for (unsigned bank = 0; bank < banks; ++bank) listing += listed_rom_bank(rom, bank);
  return listing;
}

// The number of the line of `listing` that starts at `offset`, counted from 1.
std::size_t line_at(const std::string& listing, std::size_t offset) {
  return static_cast<std::size_t>(std::count(listing.begin(), listing.begin() +
                                             static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
}

TEST_F(ProjectTest, AFarCallIntoALaterCopyExportsItsMadeLabelWithOrWithoutTheRom) {
  const BuiltRom original = build_original(kFarCall, {}, {"-m", "0x01"});
  ASSERT_EQ(original.rom.size(), 4 * 0x4000U);
  const std::string listing = listed_banks(original.rom, 4);
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"--rom", original.file}, {"--rom", original.file, "--bank", "1,2,3"}};
  for (const std::vector<std::string>& options : option_sets) {
    SCOPED_TRACE(options.empty() ? "without the ROM" : options.back());
    std::filesystem::remove_all(project());
    const ProgramResult written = write_project(listing, options);
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    EXPECT_NE(read_file(folder_.file("project/bank_000.asm")).find(" call L4000_1\r\n"),
              std::string::npos);
    EXPECT_NE(read_file(folder_.file("project/bank_002.asm")).find("\r\nEXPORT L4000_1\r\n"),
              std::string::npos);
    const ProgramResult made = make({"-j8", "all", "compare"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
    EXPECT_TRUE(built_rom() == original.rom);
  }
}

// A copy of $4000-$7FFF that matches no bank of the ROM (one byte of another build, or a
// bank past the ROM's end) is named by its first line, and --bank decides; with --bank,
// the byte that differs or the bank that the ROM lacks is named. Nothing is written.
TEST_F(ProjectTest, ACopyThatMatchesNoBankOfTheRomIsNamedByItsFirstLine) {
  const BuiltRom original = build_original(kFarCall, {}, {"-m", "0x01"});
  std::vector<std::uint8_t> other_build = original.rom;
  other_build[2 * 0x4000 + 1] ^= 0x10;  // ld a,2 becomes ld a,$12 in bank 2
  const std::string changed = listed_banks(other_build, 4);
  const std::string whole = listed_banks(original.rom, 4);
  const std::string first_banks = listed_banks(original.rom, 2);
  const std::size_t bank_2_line = line_at(whole, first_banks.size());
  const std::string small_rom = folder_.write(
      "small.gb", std::string(original.rom.begin(), original.rom.begin() + 0x8000));
  const std::string no_bank = "The code listed at $4000-$7FFF from line " +
                              std::to_string(bank_2_line) +
                              " is in no bank of the ROM; give its bank with --bank";
  struct Case {
    const char* name;
    const std::string& listing;
    std::string rom;
    std::vector<std::string> banks;
    std::string message;
  };
  const Case cases[] = {
      {"another build", changed, original.file, {}, no_bank},
      {"another build, banks given", changed, original.file, {"--bank", "1,2,3"},
       "Line " + std::to_string(bank_2_line) + " of the listing shows $12 at $4001 (bank 2), "
       "where the ROM holds $02"},
      {"a ROM of two banks", whole, small_rom, {}, no_bank},
      {"a ROM of two banks, banks given", whole, small_rom, {"--bank", "1,2,3"},
       "holds 2 banks; line " + std::to_string(bank_2_line) + " of the listing is in bank 2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> options = {"--rom", test.rom};
    options.insert(options.end(), test.banks.begin(), test.banks.end());
    const ProgramResult written = write_project(test.listing, options);
    EXPECT_EQ(written.exit_status, 1);
    EXPECT_NE(message_of(written).find(test.message), std::string::npos) << message_of(written);
    EXPECT_FALSE(std::filesystem::exists(project()));
  }
}

// A program of four banks with a routine in bank 0, one in bank 2 and one that it runs
// in HRAM, each bank's bytes its own, so that the routine's bank is found by its bytes.
const char* const kFourBanks = R"(SECTION "entry", ROM0[$0100]
 nop
 jp $0200
 ds $4C, 0
SECTION "routine", ROM0[$0200]
 ld a,$10
 ld [$C000],a
 call $4100
 jr @-2
SECTION "ramcode", ROM0[$0300]
LOAD "hram", HRAM[$FF80]
 ld a,$30
 ldh [$FF46],a
 ret
ENDL
SECTION "data0", ROM0[$1000]
 ds $100, $A0
SECTION "bank1", ROMX[$4000], BANK[1]
 ds $200, $B1
SECTION "bank2", ROMX[$4000], BANK[2]
 ds $100, $B2
 ld a,$21
 inc a
 ld [$C001],a
 ret
SECTION "bank3", ROMX[$4000], BANK[3]
 ds $200, $B3
)";

// One routine of the program and where it is.
struct Routine {
  const char* name;
  unsigned bank;
  std::uint16_t address;
  std::vector<std::vector<std::uint8_t>> instructions;
  std::string edited;       // one of its instructions as the source writes it
  std::string edit;         // what the test makes of it
  std::size_t edited_byte;  // the ROM offset of the byte that the edit changes
  bool rom_in_place;        // the sources include the ROM where it lies, not a copy
  bool listed_in_ram;       // the code is listed where it runs, not where the ROM holds it
};

const Routine kRoutines[] = {
    {"in ROM0", 0, 0x0200, {{0x3E, 0x10}, {0xEA, 0x00, 0xC0}, {0xCD, 0x00, 0x41}, {0x18, 0xFC}},
     " ld   a,$10", " ld   a,$11", 0x0201, false, false},
    {"in a ROMX bank", 2, 0x4100, {{0x3E, 0x21}, {0x3C}, {0xEA, 0x01, 0xC0}, {0xC9}},
     " ld   a,$21", " ld   a,$22", 2 * 0x4000 + 0x101, true, false},
    {"listed in RAM", 0, 0xFF80, {{0x3E, 0x30}, {0xE0, 0x46}, {0xC9}}, " ld   a,$30", " ld   a,$31",
     0x0301, false, true},
};

std::string routine_listing(const Routine& routine, std::size_t changed_line = 0) {
  DebuggerListing listing;
  listing.add_text("; a routine of the program");
  std::uint16_t address = routine.address;
  for (std::size_t line = 0; line < routine.instructions.size(); ++line) {
    std::vector<std::uint8_t> bytes = routine.instructions[line];
    if (line + 2 == changed_line) bytes.back() ^= 1;
    listing.add_instruction(address, bytes);
    address = static_cast<std::uint16_t>(address + bytes.size());
  }
  return listing.text();
}

TEST_F(ProjectTest, OneRoutineWithTheRomRebuildsTheWholeRomAndAnEditChangesOnlyItsBytes) {
  const BuiltRom original = build_original(kFourBanks);
  for (const Routine& routine : kRoutines) {
    SCOPED_TRACE(routine.name);
    std::vector<std::string> options = {"--rom", original.file};
    if (routine.rom_in_place) options.emplace_back("--rom-in-place");
    const ProgramResult written = write_project(routine_listing(routine), options);
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    EXPECT_EQ(std::filesystem::exists(folder_.path() / "project/baserom.gb"), !routine.rom_in_place);
    const ProgramResult made = make({"-j8", "all", "compare"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
    ASSERT_TRUE(built_rom() == original.rom);

    char bank_file[24];
    std::snprintf(bank_file, sizeof bank_file, "project/bank_%03u.asm", routine.bank);
    std::string source = read_file(folder_.file(bank_file));
    const std::size_t at = source.find("\r\n" + routine.edited + "\r\n");
    ASSERT_NE(at, std::string::npos) << source;
    source.replace(at + 2, routine.edited.size(), routine.edit);
    folder_.write(bank_file, source);
    const ProgramResult remade = make();
    ASSERT_EQ(remade.exit_status, 0) << remade.standard_output << remade.standard_error;
    std::set<std::size_t> changed = differences(built_rom(), original.rom);
    EXPECT_EQ(changed.erase(routine.edited_byte), 1U);
    EXPECT_TRUE(std::includes(kGlobalChecksum.begin(), kGlobalChecksum.end(), changed.begin(),
                              changed.end()))
        << "a byte changed past the edited one and the checksum: " << *changed.rbegin();
    EXPECT_EQ(built_rom().size(), original.rom.size());
    EXPECT_NE(make({"compare"}).exit_status, 0);
  }
}

TEST_F(ProjectTest, ARoutineOfAnotherBuildIsRefusedByItsLineAndNothingIsWritten) {
  const BuiltRom original = build_original(kFourBanks);
  for (const Routine& routine : kRoutines) {
    SCOPED_TRACE(routine.name);
    // Line 1 is the comment; the second instruction is line 3.
    const ProgramResult written =
        write_project(routine_listing(routine, 3), {"--rom", original.file});
    EXPECT_EQ(written.exit_status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "project"));
    const auto address = static_cast<unsigned>(routine.address + routine.instructions[0].size() +
                                               routine.instructions[1].size() - 1U);
    if (routine.listed_in_ram) {
      // The ROM holds the bytes that the program copies nowhere.
      EXPECT_TRUE(message_of(written).starts_with("The code listed from line 2 has no place"))
          << message_of(written);
      continue;
    }
    // In ROMX the bank is found by the bytes: the routine's bank matches it furthest.
    const std::string shown = "shows $" + hex2(routine.instructions[1].back() ^ 1U) + " at $" +
                              hex4(address);
    const std::string expected =
        routine.bank == 0
            ? "Line 3 of the listing " + shown + " (bank 0), where the ROM holds $"
            : "from line 2 is in no bank of the ROM; bank " + std::to_string(routine.bank) +
                  " comes nearest, but line 3 of the listing " + shown + ", where the bank holds $";
    EXPECT_NE(message_of(written).find(expected + hex2(routine.instructions[1].back())),
              std::string::npos)
        << message_of(written);
  }
}


// A program with tiles in ROM0 and in bank 1, a name inside those of bank 1.
const char* const kTiles = R"(SECTION "entry", ROM0[$0100]
 nop
 jp Start
 ds $4C, 0
SECTION "start", ROM0[$0150]
Start:
 ld hl, Tiles
 ld de, $8000
 ld bc, TilesEnd - Tiles
 call Copy
 ld hl, FontB
 jr Start
Copy:
 ld a,[hli]
 ld [de],a
 inc de
 dec bc
 ld a,b
 or c
 jr nz,Copy
 ret
SECTION "tiles", ROM0[$1000]
Tiles:
 db $FF,$00,$00,$FF,$AA,$55,$0F,$F0,$12,$34,$56,$78,$9A,$BC,$DE,$F0
 db $01,$23,$45,$67,$89,$AB,$CD,$EF,$FE,$DC,$BA,$98,$76,$54,$32,$10
 db $3E,$12,$CD,$00,$40,$C3,$50,$01,$FF,$FF,$00,$00,$18,$FE,$20,$10
TilesEnd:
SECTION "font", ROMX[$4000], BANK[1]
Font:
 db $CD,$00,$40,$3C,$7E,$81,$42,$24,$18,$00,$FF,$3E,$01,$C3,$00,$01
 ds $10, $3C
FontB:
 ds $30, $C3
 ret
SECTION "sprites", ROMX[$4000], BANK[2]
 db $81,$42,$24,$18,$18,$24,$42,$81,$FF,$81,$81,$81,$81,$81,$81,$FF
 db $00,$7E,$7E,$00,$3C,$C3,$C3,$3C,$E7,$18,$18,$E7,$00,$FF,$FF,$00
)";

// An image of the project as the PNG file shows it, read with libpng: its size, and its
// tiles made again from each pixel's shade through `palette`.
struct ReadImage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> tiles;
};

ReadImage read_png(const std::string& file, unsigned palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ReadImage read;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return read;
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return read;
  read.width = image.width;
  read.height = image.height;
  std::array<unsigned, 4> colour_of_shade{};
  for (unsigned colour = 0; colour < 4; ++colour) colour_of_shade[palette >> (2 * colour) & 3] = colour;
  for (unsigned top = 0; top < read.height; top += 8) {
    for (unsigned left = 0; left < read.width; left += 8) {
      for (unsigned y = 0; y < 8; ++y) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        for (unsigned x = 0; x < 8; ++x) {
          const unsigned grey = pixels[(top + y) * read.width + left + x];
          const unsigned colour = colour_of_shade[3 - grey / 85];
          low = static_cast<std::uint8_t>(unsigned{low} << 1 | (colour & 1));
          high = static_cast<std::uint8_t>(unsigned{high} << 1 | colour >> 1);
        }
        read.tiles.push_back(low);
        read.tiles.push_back(high);
      }
    }
  }
  return read;
}

class ProjectGraphicsTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    if (!std::filesystem::exists(rgbds_.folder / "rgbgfx")) {
      const std::string why = "no rgbgfx in " + rgbds_.folder.string() +
                              " (RGBDS builds it where libpng-dev is installed)";
      if (rgbds_required()) GTEST_FAIL() << why;
      GTEST_SKIP() << why;
    }
  }

  // The original program's symbol file with `marks` after its names.
  std::string marked_symbols(const BuiltRom& original, const std::string& marks) {
    return folder_.write("marked.sym", read_file(original.symbol_file) + marks);
  }
};

struct ExpectedImage {
  const char* file;
  std::size_t offset;  // in the ROM
  std::size_t length;
  unsigned width;
  unsigned height;
  unsigned palette;
};

// Tiles in ROM0 three of a row of two, with a palette whose shades run the other way;
// the font of bank 1, five tiles of the default row, one name inside it; tiles of bank 2
// without a name, a row of 16 but for 14 blank tiles.
const char* const kImageMarks =
    "00:1000 .image:30:w10:p1B\n01:4000 .image:50\n02:4000 .image:20:w80:p93\n";
const ExpectedImage kImages[] = {{"gfx/Tiles.png", 0x1000, 0x30, 16, 16, 0x1B},
                                 {"gfx/Font.png", 0x4000, 0x50, 40, 8, 0xE4},
                                 {"gfx/image_002_4000.png", 0x8000, 0x20, 128, 8, 0x93}};

TEST_F(ProjectGraphicsTest, MarkedTilesBecomePngFilesThatRgbgfxMakesIntoTheSameRom) {
  const BuiltRom original = build_original(kTiles);
  const std::string symbols = marked_symbols(original, kImageMarks);
  std::string whole;
  for (unsigned bank = 0; bank < original.rom.size() / 0x4000; ++bank) {
    whole += listed_rom_bank(original.rom, bank);
  }
  struct Case {
    const char* what;
    std::string listing;
    std::vector<std::string> options;
    std::string font_lines;  // what bank_001.asm holds of the font
  };
  const Case cases[] = {
      // The name inside the font stands between its pieces.
      {"the whole program listed", whole,
       {"--symbols", symbols},
       " INCBIN \"gfx/Font.2bpp\", $0, $20\r\nFontB:\r\n INCBIN \"gfx/Font.2bpp\", $20, $30\r\n"},
      // Every line written as the listing has it: the tiles' lines give way all the same.
      {"the whole program listed, --code listed", whole,
       {"--symbols", symbols, "--code", "listed"},
       " INCBIN \"gfx/Font.2bpp\", $0, $20\r\nFontB:\r\n INCBIN \"gfx/Font.2bpp\", $20, $30\r\n"},
      // Not listed, the font's names are DEF lines.
      {"one routine listed, the tiles from the ROM",
       routine_listing({"start", 0, 0x0150, {{0x21, 0x00, 0x10}}, "", "", 0, false, false}),
       {"--symbols", symbols, "--rom", original.file},
       "SECTION \"gfx_001_4000\", ROMX[$4000], BANK[1]\r\n INCBIN \"gfx/Font.2bpp\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult written = write_project(c.listing, c.options);
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    for (const ExpectedImage& expected : kImages) {
      SCOPED_TRACE(expected.file);
      const ReadImage image =
          read_png(folder_.file(std::string("project/") + expected.file), expected.palette);
      EXPECT_EQ(image.width, expected.width);
      EXPECT_EQ(image.height, expected.height);
      // The tiles as the ROM holds them, then blank ones to the row's end.
      std::vector<std::uint8_t> tiles(original.rom.begin() + static_cast<std::ptrdiff_t>(expected.offset),
                                      original.rom.begin() +
                                          static_cast<std::ptrdiff_t>(expected.offset + expected.length));
      tiles.resize(expected.width * expected.height / 4, 0);
      EXPECT_TRUE(image.tiles == tiles);
    }
    const std::string bank_0 = read_file(folder_.file("project/bank_000.asm"));
    EXPECT_NE(bank_0.find(" INCBIN \"gfx/Tiles.2bpp\"\r\n"), std::string::npos) << bank_0;
    const std::string bank_1 = read_file(folder_.file("project/bank_001.asm"));
    EXPECT_NE(bank_1.find(c.font_lines), std::string::npos) << bank_1;
    const ProgramResult made = make({"-j8", "all", "compare"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
    EXPECT_TRUE(built_rom() == original.rom);
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "project/gfx/Font.2bpp"));
  }
}


TEST_F(ProjectGraphicsTest, GalacticArmadaWithItsTilesMarkedRebuildsFromPngFiles) {
  const std::filesystem::path game = TALVEX_PROGRAMS_DIR "/galactic-armada";
  if (!std::filesystem::exists(game / "GalacticArmada.gb")) GTEST_SKIP() << "no " << game;
  const std::string rom = read_file((game / "GalacticArmada.gb").string());
  const std::vector<std::uint8_t> bytes(rom.begin(), rom.end());
  // The game's tile data, from its symbol file's names: the title screen 16 tiles a row,
  // the star field and the font as wide as the default (52 font tiles: 12 blank ones end
  // its last row), the ships two tiles a row.
  const std::string symbols = folder_.write(
      "marked.sym", read_file((game / "GalacticArmada.sym").string()) +
                        "00:01C4 .image:440:w80\n00:0E3E .image:310\n00:1195 .image:340\n"
                        "00:14FF .image:40:w10\n00:167B .image:40:w10\n");
  const ProgramResult written =
      write_project(listed_rom_bank(bytes, 0) + listed_rom_bank(bytes, 1), {"--symbols", symbols});
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  for (const char* image : {"titleScreenTileData", "starFieldTileData", "textFontTileData",
                            "playerShipTileData", "enemyShipTileData"}) {
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "project/gfx" / (std::string(image) + ".png")))
        << image;
  }
  const ProgramResult made = make({"-j8", "all", "compare"});
  ASSERT_EQ(made.exit_status, 0) << made.standard_output << made.standard_error;
  EXPECT_NE(made.standard_output.find("rgbgfx -d 2 -c dmg=E4 -x 12 -o gfx/textFontTileData.2bpp"),
            std::string::npos)
      << made.standard_output;
  EXPECT_TRUE(built_rom() == bytes);
}

}  // namespace
}  // namespace talvex::testing
