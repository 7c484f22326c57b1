#pragma once

#include <cstdint>
#include <vector>

namespace talvex {

// Whether rgblink can place sections without an address of `sizes` bytes each into free
// stretches of a bank of `free` bytes each (in ascending order of address), as it places
// them: the largest first, each at the start of the lowest stretch that still holds it.
[[nodiscard]] bool can_place_floating(std::vector<std::uint16_t> sizes,
                                      const std::vector<std::uint32_t>& free);

}  // namespace talvex
