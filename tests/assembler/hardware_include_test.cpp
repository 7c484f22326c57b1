// The hardware registers' names against a real hardware include, read by RGBDS 1.0: each
// name that the modern form gives an address is the name that the include defines for
// that address, whether the source defines the names itself or includes the file, and
// whatever the symbol file gives those addresses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "converter/names/hardware_registers.h"
#include "converter/program/memory_map.h"
#include "hardware_include.h"
#include "modern_assembly.h"
#include "support/run_program.h"

namespace talvex::testing {
namespace {

// Every address of $FF00-$FFFF that the modern form names, with the name it gives.
std::vector<std::pair<unsigned, std::string>> named_registers() {
  std::vector<std::pair<unsigned, std::string>> named;
  for (unsigned address = 0xFF00; address <= 0xFFFF; ++address) {
    const std::string_view name = hardware_register_name(static_cast<std::uint16_t>(address));
    if (!name.empty()) named.emplace_back(address, std::string(name));
  }
  return named;
}

// "ldh a,[$FFxx]" at $0150 onwards for every address of $FF00-$FFFF: each register, the
// addresses between them and HRAM.
DebuggerListing every_high_address() {
  DebuggerListing listing;
  for (unsigned low = 0; low <= 0xFF; ++low) {
    listing.add_instruction(static_cast<std::uint16_t>(0x0150 + 2 * low),
                            {0xF0, static_cast<std::uint8_t>(low)});
  }
  listing.add_instruction(0x0350, {0xC9});  // ret
  return listing;
}

// An address as the source writes a number: "$FF40".
std::string number(unsigned address) {
  std::string text = "$";
  text += hex4(address);
  return text;
}

// A line of `every_high_address()` as the modern form writes it, reading `operand`.
std::string line_reading(const std::string& operand) { return " ldh  a,[" + operand + "]\r\n"; }

class HardwareIncludeTest : public ModernAssemblyTest {
 protected:
  void SetUp() override {
    ModernAssemblyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why_absent;
    const std::optional<std::filesystem::path> found = find_hardware_include(why_absent);
    if (!found) {
      if (rgbds_required()) GTEST_FAIL() << why_absent;
      GTEST_SKIP() << why_absent;
    }
    include_ = *found;
    assembler_options_ = {"-I", include_.parent_path().string() + "/"};
  }

  std::filesystem::path include_;
};

TEST_F(HardwareIncludeTest, EveryRegisterNameIsTheIncludesNameForItsAddress) {
  const auto named = named_registers();
  ASSERT_FALSE(named.empty());
  std::string source = "INCLUDE \"hardware.inc\"\n";
  for (const auto& [address, name] : named) {
    source += "ASSERT DEF(" + name + ") && " + name + " == " + number(address) + ", \"" + name +
              " is not " + number(address) + " in hardware.inc\"\n";
  }
  const std::string file = folder_.write("names.asm", source);
  const ProgramResult result =
      run_program({(rgbds_.folder / "rgbasm").string(), assembler_options_[0],
                   assembler_options_[1], "-o", folder_.file("names.o"), file});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
}

// Assembled with the include, a name written for the wrong address gives a wrong byte.
TEST_F(HardwareIncludeTest, EveryRegisterReadByNameAssemblesToItsAddressWithTheInclude) {
  const ModernAssembly assembly =
      assemble_modern(every_high_address(), {"--hardware-names", "include"});
  const std::string& source = assembly.conversion.source;
  ASSERT_TRUE(source.starts_with("INCLUDE \"hardware.inc\"\r\n")) << source;
  for (const auto& [address, name] : named_registers()) {
    EXPECT_NE(source.find(line_reading(name)), std::string::npos) << name << "\n" << source;
  }
}

// A dotted name (a local label, "Init.lcdc") cannot be defined alone, so at a register's
// address it leaves the register its name, and at an address between the registers it
// is no label either: the operand stays a number. In HRAM the name is declared in a RAM
// section and the operand is that name. In every form the source assembles, each
// operand to its address.
TEST_F(HardwareIncludeTest, ADottedSymbolFileNameAtARegistersAddressLeavesItTheRegistersName) {
  std::string symbols = "00:0150 Init\n";
  for (unsigned address = 0xFF00; address <= 0xFFFF; ++address) {
    symbols += "00:" + hex4(address) + " Init.at" + hex4(address) + "\n";
  }
  const std::string symbol_file = folder_.write("g.sym", symbols);
  struct Case {
    const char* hardware_names;
    bool named;
  };
  for (const Case& c : {Case{"builtin", true}, Case{"include", true}, Case{"none", false}}) {
    const ModernAssembly assembly = assemble_modern(
        every_high_address(), {"--symbols", symbol_file, "--hardware-names", c.hardware_names});
    const std::string& source = assembly.conversion.source;
    EXPECT_NE(source.find("Init:\r\n"), std::string::npos) << c.hardware_names;
    for (unsigned address = 0xFF00; address <= 0xFFFF; ++address) {
      const std::string dotted = "at" + hex4(address);
      if (region_of(static_cast<std::uint16_t>(address)) == Region::kHram) {
        EXPECT_NE(source.find("Init." + dotted + ":\r\n"), std::string::npos) << dotted;
        EXPECT_NE(source.find(dotted + "]\r\n"), std::string::npos) << dotted << "\n" << source;
        continue;
      }
      const std::string_view name = hardware_register_name(static_cast<std::uint16_t>(address));
      const std::string operand = c.named && !name.empty() ? std::string(name) : number(address);
      EXPECT_NE(source.find(line_reading(operand)), std::string::npos)
          << c.hardware_names << ": " << operand << "\n"
          << source;
      EXPECT_EQ(source.find(dotted), std::string::npos) << c.hardware_names << ": " << dotted;
    }
  }
}

}  // namespace
}  // namespace talvex::testing
