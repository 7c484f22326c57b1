#include "converter/program/floating_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace talvex {
namespace {

using Sizes = std::vector<std::uint16_t>;
using Free = std::vector<std::uint32_t>;

// rgblink's placement the plain way: the largest first, each into the lowest stretch
// with room, looked for from the first every time.
bool placed_one_by_one(Sizes sizes, Free free) {
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  for (const std::uint16_t size : sizes) {
    const auto room = std::find_if(free.begin(), free.end(),
                                   [size](std::uint32_t left) { return left >= size; });
    if (room == free.end()) return false;
    *room -= size;
  }
  return true;
}

TEST(FloatingPlacement, PlacesTheLargestFirstInTheLowestStretchThatHoldsIt) {
  struct PlacementCase {
    const char* what;
    Sizes sizes;
    Free free;
    bool placed;
  };
  const std::vector<PlacementCase> cases = {
      {"nothing to place", {}, {}, true},
      {"no room", {1}, {}, false},
      {"across two stretches", {10, 6}, {12, 8}, true},
      {"no stretch for the largest", {10, 6}, {8, 8}, false},
      // 3 goes into the first stretch, then 2 into the second, and the last 2 finds no
      // room, though 3 into the second and both 2 into the first would have fitted.
      {"the lowest stretch, not the best", {2, 2, 3}, {4, 3}, false},
      {"a stretch filled exactly", {3, 3, 3}, {2, 3, 4, 3, 1}, true},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(can_place_floating(c.sizes, c.free), c.placed) << c.what;
  }
}

// Many stretches, of every count (not only powers of two), against the plain way.
TEST(FloatingPlacement, AgreesWithPlacingOneByOneOnRandomStretches) {
  std::mt19937 random(29);
  for (int trial = 0; trial < 2000; ++trial) {
    Free free(random() % 40);
    for (std::uint32_t& size : free) size = random() % 64;
    Sizes sizes(random() % 30);
    for (std::uint16_t& size : sizes) size = static_cast<std::uint16_t>(1 + random() % 48);
    EXPECT_EQ(can_place_floating(sizes, free), placed_one_by_one(sizes, free)) << trial;
  }
}

}  // namespace
}  // namespace talvex
