// Every name of a symbol file that lies in the listed code stands in the modern form's
// source at its address, even where the debugger decoded data as code and the name falls
// inside a listed instruction: a program built here with rgbasm and "rgblink -n", listed
// as a debugger prints its ROM, converted with that symbol file and built again, gives
// back the same ROM and every name at the same bank and address.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converted_source.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

// The addresses inside the listing's instruction lines: those after each line's first
// byte. The listing's lines are in the debugger's columns, the address at 6-9 and the
// bytes at 11-12, 14-15 and 17-18.
std::set<unsigned long> addresses_inside_lines(const std::string& listing) {
  std::set<unsigned long> inside;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const unsigned long address = std::stoul(line.substr(5, 4), nullptr, 16);
    unsigned count = 1;
    while (count < 3 && line.size() > 10 + 3 * count && line[10 + 3 * count] != ' ') ++count;
    for (unsigned i = 1; i < count; ++i) inside.insert(address + i);
  }
  return inside;
}

// Data that the debugger decodes as code, with names inside what it shows as
// instructions: the entry point inside "ld a,$00", names at the second and third bytes of
// "ld hl,$1234", two names at one address inside a "jp", a local name whose scope is
// in another bank (rgbasm takes a local label written in full after any label), and a
// name inside an instruction of bank 1; several names at one address, local ones among
// them.
constexpr std::string_view kProgram =
    "SECTION \"before\", ROM0[$00FE]\n"
    " db $00, $3E\n"
    "SECTION \"entry\", ROM0[$0100]\n"
    "EntryPoint::\n nop\n jp Start\n"
    "SECTION \"home\", ROM0[$0150]\n"
    "Start::\nMain::\n.top:\n ld hl,Table\n ld a,[hl]\n jr .top\n"
    "Table::\n db $21\n.mid:\n db $34\n.last:\n db $12\n"
    "Jumps::\n db $C3, $50\nJumpsEnd::\nAlsoJumpsEnd::\n db $01\n ret\n"
    "Elsewhere:\n db $21\nFar.home:\n db $34, $12\n ret\n"
    "SECTION \"far\", ROMX[$4000], BANK[1]\n"
    "Far::\n db $FA\nFarInside::\n db $00, $C0\n ret\n";

TEST(NamesRoundTrip, EveryNameComesBackAtItsBankAndAddressAndTheRomIsTheSame) {
  Rgbds rgbds;
  TALVEX_NEED_RGBDS(rgbds, "1.0");
  const TempFolder folder;
  std::filesystem::create_directory(folder.path() / "original");
  std::filesystem::create_directory(folder.path() / "rebuilt");
  const LinkedRom original = assemble_and_link(rgbds, folder.path() / "original", kProgram);
  ASSERT_TRUE(original.ok) << original.messages;
  ASSERT_EQ(original.rom.size(), 0x8000U);

  const std::string listing = listed_rom_bank(original.rom, 0) + listed_rom_bank(original.rom, 1);
  // What the fixture must hold for the test to mean anything: these names fall inside
  // listed instructions.
  const std::set<std::string> names = named_places(original.symbols);
  const std::set<unsigned long> inside = addresses_inside_lines(listing);
  for (const char* place :
       {"00:0100 EntryPoint", "00:0157 Table.mid", "00:0158 Table.last", "00:015b JumpsEnd",
        "00:015b AlsoJumpsEnd", "00:015e Far.home", "01:4001 FarInside"}) {
    ASSERT_TRUE(names.contains(place)) << place << "\n" << original.symbols;
    ASSERT_TRUE(inside.contains(std::stoul(std::string(place).substr(3, 4), nullptr, 16))) << place;
  }
  ASSERT_TRUE(names.contains("00:0150 Main.top")) << original.symbols;

  const Conversion conversion =
      convert_listing(folder, listing,
                      {"--dialect", "modern", "--code", "listed", "--symbols", original.symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  // The entry point splits "ld a,$00"; the names of an address stand in the symbol
  // file's order (rgblink's), and branches name the first.
  for (const char* written : {" db   $3E\r\nEntryPoint:\r\n db   $00\r\n",
                              "Main:\r\nStart:\r\nMain.top:\r\n", " jr   Main\r\n"}) {
    EXPECT_NE(conversion.source.find(written), std::string::npos) << written;
  }

  const LinkedRom rebuilt = assemble_and_link(rgbds, folder.path() / "rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages << conversion.source;
  EXPECT_TRUE(rebuilt.rom == original.rom);
  const std::set<std::string> rebuilt_names = named_places(rebuilt.symbols);
  for (const std::string& place : names) {
    EXPECT_TRUE(rebuilt_names.contains(place)) << place;
  }
}

}  // namespace
}  // namespace talvex::testing
