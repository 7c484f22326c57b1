#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/names/address_names.h"

namespace talvex {
namespace {

struct Offer {
  std::uint16_t address;
  std::string_view name;
  bool taken;
};

struct NamesCase {
  const char* what;
  std::vector<Offer> offers;
  std::uint16_t asked;
  std::string_view used;
  // Every name of the address asked, when more than the one used.
  std::vector<std::string_view> all = {};
};

class AddressNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(AddressNamesTest, KeepsEveryNameOfAnAddressAndOneAddressAName) {
  const NamesCase& c = GetParam();
  AddressNames names;
  for (const Offer& offer : c.offers) {
    EXPECT_EQ(names.add(offer.address, offer.name), offer.taken) << offer.name;
  }
  EXPECT_EQ(names.name_of(c.asked), c.used);
  std::vector<std::string_view> all;
  for (const std::string& name : names.names_of(c.asked)) all.emplace_back(name);
  const std::vector<std::string_view> expected = !c.all.empty() ? c.all
                                                 : c.used.empty()
                                                     ? std::vector<std::string_view>{}
                                                     : std::vector<std::string_view>{c.used};
  EXPECT_EQ(all, expected);
}

std::vector<std::string_view> all_names(const AddressNames& names, std::uint16_t address) {
  std::vector<std::string_view> all;
  for (const std::string& name : names.names_of(address)) all.emplace_back(name);
  return all;
}

std::vector<std::uint32_t> places(const AddressNames& names) {
  std::vector<std::uint32_t> all;
  names.for_each_place(
      [&all](std::uint16_t address, unsigned copy) { all.push_back(copy << 16 | address); });
  std::sort(all.begin(), all.end());
  return all;
}

// Names offered partly to a table and then to one laid over it answer as one table given
// them all, at every point of the split, and leave the table under them as it was.
TEST_P(AddressNamesTest, NamesLaidOverOthersAnswerAsOneTable) {
  const NamesCase& c = GetParam();
  AddressNames flat;
  for (const Offer& offer : c.offers) flat.add(offer.address, offer.name);
  for (std::size_t split = 0; split <= c.offers.size(); ++split) {
    AddressNames under;
    for (std::size_t i = 0; i < split; ++i) under.add(c.offers[i].address, c.offers[i].name);
    AddressNames under_alone;
    for (std::size_t i = 0; i < split; ++i) under_alone.add(c.offers[i].address, c.offers[i].name);
    AddressNames over = AddressNames::over(under);
    for (std::size_t i = split; i < c.offers.size(); ++i) {
      EXPECT_EQ(over.add(c.offers[i].address, c.offers[i].name), c.offers[i].taken)
          << c.offers[i].name << " split at " << split;
    }
    EXPECT_EQ(over.name_of(c.asked), c.used) << "split at " << split;
    EXPECT_EQ(all_names(over, c.asked), all_names(flat, c.asked)) << "split at " << split;
    EXPECT_EQ(places(over), places(flat)) << "split at " << split;
    EXPECT_EQ(over.empty(), flat.empty()) << "split at " << split;
    for (const Offer& offer : c.offers) {
      EXPECT_EQ(over.holds(std::string(offer.name)), flat.holds(std::string(offer.name)));
      EXPECT_EQ(all_names(under, offer.address), all_names(under_alone, offer.address))
          << "split at " << split;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Offers, AddressNamesTest,
    testing::Values(NamesCase{"none", {}, 0x0150, ""},
                    NamesCase{"both of two plain names and the first used",
                              {{0x0150, "Start", true}, {0x0150, "Main", true}},
                              0x0150,
                              "Start",
                              {"Start", "Main"}},
                    NamesCase{"a plain name is used before a dotted one",
                              {{0x0150, "Start.loop", true},
                               {0x0150, "Start.again", true},
                               {0x0150, "Loop", true},
                               {0x0150, "Other", true}},
                              0x0150,
                              "Loop",
                              {"Start.loop", "Start.again", "Loop", "Other"}},
                    NamesCase{"a dotted name is used when all are dotted",
                              {{0x0150, "Start.loop", true}, {0x0150, "Start.again", true}},
                              0x0150,
                              "Start.loop",
                              {"Start.loop", "Start.again"}},
                    NamesCase{"dotted never replaces plain",
                              {{0x0150, "Loop", true}, {0x0150, "Start.loop", true}},
                              0x0150,
                              "Loop",
                              {"Loop", "Start.loop"}},
                    NamesCase{"a name names one address",
                              {{0x0150, "Start", true}, {0x0200, "Start", false}},
                              0x0200,
                              ""},
                    NamesCase{
                        "a dotted name stays with its address when a plain one joins it",
                        {{0x0150, "A.b", true}, {0x0150, "Plain", true}, {0x0200, "A.b", false}},
                        0x0200,
                        ""},
                    NamesCase{"the made label of another address is refused",
                              {{0x0200, "L0150", false}, {0x0200, "Main", true}},
                              0x0200,
                              "Main"},
                    NamesCase{"the made label of its own address is kept",
                              {{0x0150, "L0150", true}},
                              0x0150,
                              "L0150"},
                    NamesCase{"the made label of a later copy is refused even at its address",
                              {{0x4000, "L4000_1", false}, {0x4000, "L4000_12", false}},
                              0x4000,
                              ""},
                    NamesCase{"names that only look alike are kept",
                              {{0x0200, "L01ab", true},
                               {0x0201, "L0150_", true},
                               {0x0202, "L01500", true},
                               {0x0203, "L0150_x", true},
                               {0x0204, "l0150", true},
                               {0x0205, "L015", true}},
                              0x0202,
                              "L01500"},
                    NamesCase{"the same offer twice",
                              {{0x0150, "Start", true}, {0x0150, "Start", true}},
                              0x0150,
                              "Start"}),
    [](const testing::TestParamInfo<NamesCase>& param_info) {
      std::string name;
      for (const char c : std::string_view(param_info.param.what)) name += c == ' ' ? '_' : c;
      return name;
    });

}  // namespace
}  // namespace talvex
