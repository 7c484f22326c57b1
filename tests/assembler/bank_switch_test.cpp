// Far calls after bank switches, in programs built with RGBDS: ROM0 code selects bank 2,
// then does what each case says, then calls $4000, where banks 1, 2 and 3 each have a
// routine of their own. The call names the routine of the bank that is then selected
// where it is known, else it is a number: never another bank's name. Both modes; the
// traced source assembles to the same ROM.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converted_source.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

constexpr std::size_t kBankSize = 0x4000;

struct SwitchCase {
  const char* what;
  const char* type;  // the cartridge type byte
  bool type_listed;  // whether the listing shows the line at $0147
  const char* code;  // after bank 2 is selected, before the call of $4000
  const char* traced;  // the call's operand
  const char* listed;
};

const std::vector<SwitchCase> kCases = {
    {"a known value", "$19", true, " ld a, 3\n ld [$2000], a\n", "InB3", "InB3"},
    {"a value not known", "$19", true, " ld a, [$C000]\n ld [$2000], a\n", "$4000", "$4000"},
    {"no store", "$19", true, " ld b, 3\n", "InB2", "InB2"},
    {"through hl at the register", "$19", true, " ld hl, $2000\n ld a, 3\n ld [hl], a\n", "InB3", "InB3"},
    {"through hl in RAM", "$19", true, " ld hl, $C000\n ld a, 3\n ld [hli], a\n", "InB2", "InB2"},
    {"through hl not known", "$19", true, " pop hl\n ld a, 3\n ld [hl], a\n", "$4000", "$4000"},
    {"rst to the switch with a known", "$19", true, " ld a, 3\n rst $10\n", "InB3", "$4000"},
    {"rst to the switch with a not known", "$19", true, " ld a, [$C000]\n rst $10\n", "$4000", "$4000"},
    {"a routine that selects its own bank", "$19", true, " call SelectOne\n", "$4000", "$4000"},
    {"a routine that leaves the bank", "$19", true, " call Nothing\n", "InB2", "$4000"},
    {"a routine that calls the switch", "$19", true, " ld a, 3\n call Wrapper\n", "InB3", "$4000"},
    {"MBC5's ninth bit", "$19", true, " ld a, 1\n ld [$3000], a\n", "$4000", "$4000"},
    {"MBC5's ninth bit cleared", "$19", true, " xor a\n ld [$3000], a\n", "InB2", "InB2"},
    {"MBC1's five bits", "$01", true, " ld a, $23\n ld [$2000], a\n", "InB3", "InB3"},
    {"MBC1's high bits", "$01", true, " ld a, 1\n ld [$4000], a\n", "$4000", "$4000"},
    {"MBC1's RAM enable", "$01", true, " ld a, $0A\n ld [$0000], a\n", "InB2", "InB2"},
    {"two paths with different banks", "$19", true,
     " ld a, [$C000]\n and a\n jr z, .join\n ld a, 3\n ld [$2000], a\n.join\n", "$4000", "$4000"},
    {"a loop that keeps the bank", "$19", true, ".loop\n ld b, 1\n dec c\n jr nz, .loop\n", "InB2", "$4000"},
    {"the type not known", "$19", false, " ld a, 3\n ld [$2000], a\n", "$4000", "$4000"},
};

std::string program_of(const SwitchCase& c) {
  return std::string("SECTION \"rst10\", ROM0[$0010]\nSwitchBank::\n ld [$2000], a\n ret\n") +
         "SECTION \"entry\", ROM0[$0100]\n nop\n jp Start\n ds $147 - @, 0\n db " + c.type +
         "\n ds $150 - @, 0\n" +
         "SECTION \"main\", ROM0[$0150]\nStart::\n ld sp, $DFFF\n ld a, 2\n ld [$2000], a\n" + c.code +
         " call $4000\n jp Start\n"
         "SelectOne::\n ld a, 1\n ld [$2000], a\n ret\n"
         "Nothing::\n ld b, 1\n ret\n"
         "Wrapper::\n call SwitchBank\n ret\n"
         "SECTION \"b1\", ROMX[$4000], BANK[1]\nInB1::\n ld b, 1\n ret\n"
         "SECTION \"b2\", ROMX[$4000], BANK[2]\nInB2::\n ld b, 2\n ret\n"
         "SECTION \"b3\", ROMX[$4000], BANK[3]\nInB3::\n ld b, 3\n ret\n";
}

// The operands of the calls of InB1..InB3 or $4000 in `source`.
std::vector<std::string> far_calls(const std::string& source) {
  std::vector<std::string> calls;
  for (std::size_t at = source.find(" call "); at != std::string::npos; at = source.find(" call ", at + 1)) {
    const std::string operand = source.substr(at + 6, source.find('\r', at) - at - 6);
    if (operand.starts_with("InB") || operand == "$4000") calls.push_back(operand);
  }
  return calls;
}

class BankSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }
  TempFolder folder_;
  Rgbds rgbds_;
};

TEST_F(BankSwitchTest, AFarCallNamesTheBankThatTheCodeLeavesSelectedOrANumber) {
  for (std::size_t index = 0; index < kCases.size(); ++index) {
    const SwitchCase& c = kCases[index];
    const std::filesystem::path folder = folder_.path() / std::to_string(index);
    std::filesystem::create_directory(folder);
    const LinkedRom linked = assemble_and_link(rgbds_, folder, program_of(c));
    ASSERT_TRUE(linked.ok) << c.what << ": " << linked.messages;
    std::string listing;
    for (unsigned bank = 0; bank < linked.rom.size() / kBankSize; ++bank) {
      listing += listed_rom_bank(linked.rom, bank);
    }
    if (!c.type_listed) {
      const std::size_t line = listing.find("     0147 ");
      ASSERT_NE(line, std::string::npos) << c.what;
      listing.erase(line, listing.find('\n', line) + 1 - line);
    }
    for (const char* mode : {"traced", "listed"}) {
      const Conversion conversion = convert_listing(
          folder_, listing,
          {"--dialect", "modern", "--code", mode, "--symbols", linked.symbol_file});
      ASSERT_TRUE(conversion.ok) << c.what << ": " << conversion.messages;
      const std::string expected = std::string(mode) == "traced" ? c.traced : c.listed;
      EXPECT_EQ(far_calls(conversion.source), std::vector<std::string>{expected}) << c.what << ", " << mode;
      if (std::string(mode) != "traced" || !c.type_listed) continue;
      const std::filesystem::path rebuilt = folder / "rebuilt";
      std::filesystem::create_directory(rebuilt);
      const LinkedRom again = assemble_and_link(rgbds_, rebuilt, conversion.source);
      ASSERT_TRUE(again.ok) << c.what << ": " << again.messages;
      EXPECT_EQ(again.rom, linked.rom) << c.what;
    }
  }
}

}  // namespace
}  // namespace talvex::testing
