// Hardware registers by name, assembled by RGBDS 1.0: the built-in names with their DEF
// lines, and the same names left to an included hardware file, each giving back every
// listed byte at its address.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "modern_assembly.h"

namespace talvex::testing {
namespace {

// Registers written and read as a program does (the LCD, the interrupt flags and enable,
// sound, the DMA routine in HRAM), a register named in a jump (as data decoded as code
// may be), and addresses between and past the registers, which stay numbers.
DebuggerListing register_listing() {
  DebuggerListing listing;
  listing.add_instruction(0x0150, {0xF3});              // di
  listing.add_instruction(0x0151, {0xF0, 0x44});        // ldh a,[rLY]
  listing.add_instruction(0x0153, {0xFE, 0x90});        // cp $90
  listing.add_instruction(0x0155, {0x20, 0xFA});        // jr nz,$0151
  listing.add_instruction(0x0157, {0xAF});              // xor a
  listing.add_instruction(0x0158, {0xE0, 0x40});        // ldh [rLCDC],a
  listing.add_instruction(0x015A, {0xE0, 0x0F});        // ldh [rIF],a
  listing.add_instruction(0x015C, {0xEA, 0xFF, 0xFF});  // ld [rIE],a
  listing.add_instruction(0x015F, {0xFA, 0x26, 0xFF});  // ld a,[rNR52]
  listing.add_instruction(0x0162, {0xE0, 0x03});        // no register at $FF03
  listing.add_instruction(0x0164, {0xE0, 0x90});        // HRAM
  listing.add_instruction(0x0166, {0xC3, 0x47, 0xFF});  // jp rBGP
  listing.add_instruction(0xFF80, {0xE0, 0x46});        // ldh [rDMA],a
  listing.add_instruction(0xFF82, {0x3E, 0x28});
  listing.add_instruction(0xFF84, {0x3D});
  listing.add_instruction(0xFF85, {0x20, 0xFD});
  listing.add_instruction(0xFF87, {0xC9});
  return listing;
}

// The registers that the listing names, by the names and addresses that the hardware
// include gives them: what the include file that the test writes defines.
const std::vector<std::pair<std::string, unsigned>> kRegistersUsed = {
    {"rIF", 0xFF0F},  {"rNR52", 0xFF26}, {"rLCDC", 0xFF40}, {"rLY", 0xFF44},
    {"rDMA", 0xFF46}, {"rBGP", 0xFF47},  {"rIE", 0xFFFF}};

const std::vector<std::string> kNamedLines = {
    " ldh  a,[rLY]", " ldh  [rLCDC],a", " ldh  [rIF],a",  " ld   [rIE],a",
    " ld   a,[rNR52]", " ldh  [$FF03],a", " ldh  [$FF90],a", " jp   rBGP",  " ldh  [rDMA],a"};

class HardwareNamesAssemblyTest : public ModernAssemblyTest {};

TEST_F(HardwareNamesAssemblyTest, BuiltinNamesAssembleWithTheirDefinitions) {
  const ModernAssembly assembly = assemble_modern(register_listing());
  const std::string& source = assembly.conversion.source;
  for (const std::string& line : kNamedLines) {
    EXPECT_NE(source.find(line + "\r\n"), std::string::npos) << line << "\n" << source;
  }
  for (const auto& [name, address] : kRegistersUsed) {
    EXPECT_NE(source.find("DEF " + name + " EQU $" + hex4(address) + "\r\n"), std::string::npos)
        << name;
  }
  // Only the registers used are defined.
  std::size_t definitions = 0;
  for (std::size_t at = source.find("DEF r"); at != std::string::npos;
       at = source.find("DEF r", at + 1)) {
    ++definitions;
  }
  EXPECT_EQ(definitions, kRegistersUsed.size()) << source;
}

TEST_F(HardwareNamesAssemblyTest, IncludeAssemblesAgainstTheHardwareInclude) {
  std::string include = "; The registers of the listing, as the hardware include defines them\n";
  for (const auto& [name, address] : kRegistersUsed) {
    include += "DEF " + name + " EQU $" + hex4(address) + "\n";
  }
  folder_.write("hardware.inc", include);
  assembler_options_ = {"-I", folder_.path().string() + "/"};
  const ModernAssembly assembly =
      assemble_modern(register_listing(), {"--hardware-names", "include"});
  const std::string& source = assembly.conversion.source;
  EXPECT_TRUE(source.starts_with("INCLUDE \"hardware.inc\"\r\n")) << source;
  for (const std::string& line : kNamedLines) {
    EXPECT_NE(source.find(line + "\r\n"), std::string::npos) << line << "\n" << source;
  }
  EXPECT_EQ(source.find("DEF r"), std::string::npos) << source;
}

TEST_F(HardwareNamesAssemblyTest, NoneAssemblesWithNumbers) {
  const ModernAssembly assembly = assemble_modern(register_listing(), {"--hardware-names", "none"});
  const std::string& source = assembly.conversion.source;
  EXPECT_NE(source.find(" ldh  [$FF40],a\r\n"), std::string::npos) << source;
  EXPECT_EQ(source.find("rLCDC"), std::string::npos) << source;
}

// A symbol file that gives registers' names to other addresses (rLY to a variable in
// WRAM, rNR10 to a ROM label): with the real hardware include, which defines both, the
// file's names stay at their addresses, the registers are written as numbers, the source
// purges the include's two definitions, and standard error names both.
TEST_F(HardwareNamesAssemblyTest, IncludeLeavesARegistersNameGivenElsewhereToTheSymbolFile) {
  const std::filesystem::path hardware_inc = TALVEX_HARDWARE_INCLUDE;
  if (!std::filesystem::is_regular_file(hardware_inc)) {
    if (rgbds_required()) GTEST_FAIL() << "no hardware include at " << hardware_inc;
    GTEST_SKIP() << "no hardware include at " << hardware_inc;
  }
  const std::string symbols = folder_.write("game.sym", "00:C000 rLY\n00:0153 rNR10\n");
  assembler_options_ = {"-I", hardware_inc.parent_path().string() + "/"};
  const ModernAssembly assembly =
      assemble_modern(register_listing(), {"--hardware-names", "include", "--symbols", symbols});
  const std::string& source = assembly.conversion.source;
  EXPECT_TRUE(source.starts_with("INCLUDE \"hardware.inc\"\r\nPURGE rNR10, rLY\r\n")) << source;
  for (const std::string line : {" ldh  a,[$FF44]", "rNR10:", "rLY:", " ldh  [rLCDC],a"}) {
    EXPECT_NE(source.find("\n" + line + "\r\n"), std::string::npos) << line << "\n" << source;
  }
  for (const std::string name : {"rLY", "rNR10"}) {
    EXPECT_NE(assembly.conversion.messages.find("The symbol file gives " + name + " to another"),
              std::string::npos)
        << assembly.conversion.messages;
  }
  EXPECT_NE(assembly.linked.symbols.find("00:c000 rLY\n"), std::string::npos)
      << assembly.linked.symbols;
  EXPECT_NE(assembly.linked.symbols.find("00:0153 rNR10\n"), std::string::npos)
      << assembly.linked.symbols;
}

}  // namespace
}  // namespace talvex::testing
