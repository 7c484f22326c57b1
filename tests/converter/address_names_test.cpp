#include "converter/address_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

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
  std::string_view expected;
};

class AddressNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(AddressNamesTest, KeepsOneNameAnAddressAndOneAddressAName) {
  const NamesCase& c = GetParam();
  AddressNames names;
  for (const Offer& offer : c.offers) {
    EXPECT_EQ(names.add(offer.address, offer.name), offer.taken) << offer.name;
  }
  EXPECT_EQ(names.name_of(c.asked), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, AddressNamesTest,
    testing::Values(NamesCase{"none", {}, 0x0150, ""},
                    NamesCase{"first of two plain names",
                              {{0x0150, "Start", true}, {0x0150, "Main", false}},
                              0x0150,
                              "Start"},
                    NamesCase{"plain replaces dotted",
                              {{0x0150, "Start.loop", true}, {0x0150, "Loop", true}},
                              0x0150,
                              "Loop"},
                    NamesCase{"dotted never replaces plain",
                              {{0x0150, "Loop", true}, {0x0150, "Start.loop", false}},
                              0x0150,
                              "Loop"},
                    NamesCase{"a name names one address",
                              {{0x0150, "Start", true}, {0x0200, "Start", false}},
                              0x0200,
                              ""},
                    NamesCase{
                        "a replaced dotted name is free again",
                        {{0x0150, "A.b", true}, {0x0150, "Plain", true}, {0x0200, "A.b", true}},
                        0x0200,
                        "A.b"},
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
