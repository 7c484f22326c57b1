#include "converter/program/floating_placement.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace talvex {

bool can_place_floating(std::vector<std::uint16_t> sizes, const std::vector<std::uint32_t>& free) {
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  // The room left in each stretch, with the most of each half above it (a tree in one
  // array, leaves from `leaves` on), so that the lowest stretch with room enough is found
  // in a few steps however many stretches and sections there are.
  std::size_t leaves = 1;
  while (leaves < free.size()) leaves *= 2;
  std::vector<std::uint32_t> most(2 * leaves, 0);
  for (std::size_t i = 0; i < free.size(); ++i) most[leaves + i] = free[i];
  for (std::size_t node = leaves - 1; node >= 1; --node) {
    most[node] = std::max(most[2 * node], most[2 * node + 1]);
  }
  for (const std::uint32_t size : sizes) {
    if (most[1] < size) return false;
    std::size_t node = 1;
    while (node < leaves) node = most[2 * node] >= size ? 2 * node : 2 * node + 1;
    most[node] -= size;
    for (node /= 2; node >= 1; node /= 2) most[node] = std::max(most[2 * node], most[2 * node + 1]);
  }
  return true;
}

}  // namespace talvex
