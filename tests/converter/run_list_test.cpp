#include "converter/program/run_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace talvex {
namespace {

using Runs = std::vector<std::pair<std::uint16_t, unsigned>>;

RunList list_of(const Runs& runs) {
  RunList list;
  for (const auto& [start, copy] : runs) list.add(start, copy);
  return list;
}

// Each run comes back as it was added, whatever the steps between them: repeated, back,
// forward, large.
TEST(RunList, GivesBackEveryRunInItsOrder) {
  const std::vector<Runs> cases = {
      {},
      {{0x0150, 0}},
      {{0x4000, 0}, {0x4000, 1}, {0x4000, 2}, {0x4000, 3}},
      {{0xFFFF, 0}, {0x0000, 0}, {0xFFFF, 1}, {0x0000, 1}, {0x8000, 7}, {0x8000, 3}},
      {{0x0150, 0}, {0x0150, 0}, {0x0150, 0}, {0x4000, 4'000'000'000U}, {0x4000, 0}},
  };
  for (const Runs& runs : cases) {
    const RunList list = list_of(runs);
    ASSERT_EQ(list.size(), runs.size());
    RunList::Reader reader(list);
    for (const auto& [start, copy] : runs) {
      EXPECT_FALSE(reader.at_end());
      EXPECT_EQ(reader.next(start), copy) << start;
    }
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.next(0x0150), std::nullopt);
  }
}

TEST(RunList, GivesNothingForARunThatStartsElsewhere) {
  const RunList list = list_of({{0x0150, 0}, {0x0150, 1}});
  RunList::Reader reader(list);
  EXPECT_EQ(reader.next(0x0150), 0U);
  EXPECT_EQ(reader.next(0x0151), std::nullopt);
}

}  // namespace
}  // namespace talvex
