#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvex {

// One bit for each of the 65,536 addresses, the lowest in bit 0 of word 0.
using AddressBits = std::array<std::uint64_t, (std::size_t{1} << 16) / 64>;

// Whether `bits` holds `address`.
[[nodiscard]] inline bool holds(const AddressBits& bits, std::uint16_t address) noexcept {
  return (bits[address >> 6] >> (address & 63) & 1) != 0;
}

}  // namespace talvex
