#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvex {

// The given names that some operand of the source names (a branch or a memory operand),
// by address and copy: those alone need a DEF line where no label line defines them.
// A bit an address for each copy, made when a name of that copy is first used.
class UsedNames {
 public:
  void mark(std::uint16_t address, unsigned copy) {
    if (copy >= copies_.size()) copies_.resize(copy + 1);
    copies_[copy][address >> 6] |= std::uint64_t{1} << (address & 63);
  }
  [[nodiscard]] bool contains(std::uint16_t address, unsigned copy) const noexcept {
    return copy < copies_.size() && (copies_[copy][address >> 6] >> (address & 63) & 1) != 0;
  }
  // Takes back the use of the name of copy 0 of `address`: one that is defined elsewhere.
  void forget(std::uint16_t address) noexcept {
    if (copies_.empty()) return;
    copies_[0][address >> 6] &= ~(std::uint64_t{1} << (address & 63));
  }

 private:
  using AddressBits = std::array<std::uint64_t, (std::size_t{1} << 16) / 64>;
  std::vector<AddressBits> copies_;
};

}  // namespace talvex
