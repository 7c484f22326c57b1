// Hardware registers named from the built-in table: the table's lookups, the choices, and
// the one lookup of names with a symbol file's names first. What each choice writes is
// in modern_source_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/names/hardware_names.h"
#include "converter/names/hardware_registers.h"
#include "converter/listing_conversion.h"
#include "converter/names/name_lookup.h"

namespace talvex {
namespace {

TEST(HardwareRegisters, NamesTheMappedRegistersAndNothingBetween) {
  struct Case {
    std::uint16_t address;
    std::string_view name;
  };
  const std::vector<Case> cases = {
      {0xFF00, "rP1"},    {0xFF03, ""},      {0xFF04, "rDIV"},   {0xFF0F, "rIF"},
      {0xFF10, "rNR10"},  {0xFF15, ""},      {0xFF16, "rNR21"},  {0xFF1A, "rNR30"},
      {0xFF26, "rNR52"},  {0xFF30, ""},      {0xFF40, "rLCDC"},  {0xFF44, "rLY"},
      {0xFF4B, "rWX"},    {0xFF4C, ""},      {0xFF4D, "rKEY1"},  {0xFF4F, "rVBK"},
      {0xFF55, "rHDMA5"}, {0xFF56, "rRP"},   {0xFF68, "rBCPS"},  {0xFF6B, "rOCPD"},
      {0xFF70, "rSVBK"},  {0xFF76, "rPCM12"}, {0xFF77, "rPCM34"}, {0xFF80, ""},
      {0xFFFE, ""},       {0xFFFF, "rIE"},   {0x0040, ""},       {0xC040, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hardware_register_name(c.address), c.name) << std::hex << c.address;
  }
}

TEST(HardwareNamesChoices, EachIdNamesItsChoiceAndBuiltinIsTheDefault) {
  EXPECT_EQ(hardware_names_named("builtin"), HardwareNames::kBuiltin);
  EXPECT_EQ(hardware_names_named("none"), HardwareNames::kNone);
  EXPECT_EQ(hardware_names_named("include"), HardwareNames::kInclude);
  EXPECT_EQ(hardware_names_named("Builtin"), std::nullopt);
  EXPECT_EQ(kDefaultHardwareNames, HardwareNames::kBuiltin);
  EXPECT_EQ(NamingOptions{}.hardware, HardwareNames::kBuiltin);
}

TEST(NameLookup, TakesTheSymbolFilesNamesFirstThenTheRegisters) {
  AddressNames file;
  file.add(0xFF40, "LcdControl");  // the file's name for a register's address wins
  file.add(0xC000, "rLY");         // a register's name at another address: $FF44 gives way
  file.add(0xFF47, "rBGP");        // the register's own name, from the file
  file.add(0x0150, "Start");

  const NameLookup builtin(&file, HardwareNames::kBuiltin);
  ASSERT_NE(builtin.names(), nullptr);
  EXPECT_EQ(builtin.names()->name_of(0xFF40), "LcdControl");
  EXPECT_EQ(builtin.names()->name_of(0xC000), "rLY");
  EXPECT_EQ(builtin.names()->name_of(0xFF44), "");
  EXPECT_EQ(builtin.names()->name_of(0xFF47), "rBGP");
  EXPECT_EQ(builtin.names()->name_of(0xFF41), "rSTAT");
  EXPECT_EQ(builtin.names()->name_of(0xFFFF), "rIE");
  EXPECT_EQ(builtin.names()->name_of(0x0150), "Start");
  EXPECT_TRUE(builtin.included().empty());

  // The include defines every register's name that the lookup holds, the file's rBGP too.
  const NameLookup include(&file, HardwareNames::kInclude);
  const std::vector<std::uint16_t>& included = include.included();
  EXPECT_EQ(include.names()->name_of(0xFF41), "rSTAT");
  EXPECT_NE(std::find(included.begin(), included.end(), 0xFF41), included.end());
  EXPECT_NE(std::find(included.begin(), included.end(), 0xFF47), included.end());
  EXPECT_EQ(std::find(included.begin(), included.end(), 0xFF40), included.end());
  EXPECT_EQ(std::find(included.begin(), included.end(), 0xFF44), included.end());

  const NameLookup none(&file, HardwareNames::kNone);
  EXPECT_EQ(none.names(), &file);
  EXPECT_EQ(none.names()->name_of(0xFF41), "");

  EXPECT_EQ(NameLookup(nullptr, HardwareNames::kNone).names(), nullptr);
  const NameLookup registers_only(nullptr, HardwareNames::kBuiltin);
  ASSERT_NE(registers_only.names(), nullptr);
  EXPECT_EQ(registers_only.names()->name_of(0xFF40), "rLCDC");
}

}  // namespace
}  // namespace talvex
