#include "converter/program/rom_banks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace talvex {
namespace {

TEST(RomBanks, ReadsABankOrAListOfDifferentBanks) {
  struct Case {
    std::string_view text;
    bool taken;
  };
  for (const Case& c : {Case{"1", true}, Case{"0", true}, Case{"511", true}, Case{"3,15,16", true},
                        Case{"512", false}, Case{"", false}, Case{"3,", false},
                        Case{",3", false}, Case{"3,3", false}, Case{"0,3", false},
                        Case{"3,0", false}, Case{"-1", false}, Case{"0x3", false},
                        Case{"3 ,4", false}, Case{"99999999999", false}}) {
    EXPECT_EQ(RomBanks::from_text(c.text).has_value(), c.taken) << c.text;
  }
}

TEST(RomBanks, GivesEachCopyABankAndEachBankItsCopy) {
  const RomBanks one(5);
  EXPECT_EQ(one.bank_of_copy(0), 5U);
  EXPECT_EQ(one.bank_of_copy(2), 7U);
  EXPECT_EQ(one.bank_of_copy(506), 511U);
  EXPECT_EQ(one.bank_of_copy(507), std::nullopt);
  EXPECT_EQ(one.copy_of_name(7, 0x4000), 2U);
  EXPECT_EQ(one.copy_of_name(4, 0x4000), std::nullopt);
  EXPECT_EQ(one.copy_of_name(5, 0x0150), std::nullopt);  // below $4000 only bank 0
  EXPECT_EQ(one.copy_of_name(0, 0x0150), 0U);
  EXPECT_EQ(one.copy_of_name(9, 0xD000), 0U);  // RAM: whatever its bank

  const RomBanks list = *RomBanks::from_text("3,15");
  EXPECT_EQ(list.bank_of_copy(0), 3U);
  EXPECT_EQ(list.bank_of_copy(1), 15U);
  EXPECT_EQ(list.bank_of_copy(2), 16U);  // past the list: after the highest
  EXPECT_EQ(list.copy_of_name(15, 0x7FFF), 1U);
  EXPECT_EQ(list.copy_of_name(17, 0x4000), 3U);
  EXPECT_EQ(list.copy_of_name(4, 0x4000), std::nullopt);

  const RomBanks flat(0);
  EXPECT_TRUE(flat.without_banks());
  EXPECT_EQ(flat.bank_of_copy(0), 0U);
  EXPECT_EQ(flat.bank_of_copy(1), std::nullopt);
  EXPECT_EQ(flat.copy_of_name(0, 0x4000), 0U);
  EXPECT_EQ(flat.copy_of_name(1, 0x4000), std::nullopt);
}

}  // namespace
}  // namespace talvex
