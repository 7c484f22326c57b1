#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "converter/program/paged_address_bits.h"

namespace talvex {

// The labels that some operand of the source names (a branch, a memory operand, an
// immediate), by address and copy: the given names and the made labels. Those alone need
// a DEF line where no label line defines them.
// Copy 0's, named by most branches, a flat bit an address; each later copy's a bit an
// address, made when a name of that copy is first used, in pages made as names in them
// are used.
class UsedNames {
 public:
  void mark(std::uint16_t address, unsigned copy) {
    if (copy == 0) {
      mark_first_if(address, true);
      return;
    }
    if (copy >= copies_.size()) copies_.resize(copy + 1);
    copies_[copy].set(address);
  }
  // Marks copy 0's label of `address` where `named` holds, without a branch on it: the
  // writer asks it on every line that branches.
  void mark_first_if(std::uint16_t address, bool named) noexcept {
    first_[address >> 6] |= std::uint64_t{named} << (address & 63);
  }
  [[nodiscard]] bool contains(std::uint16_t address, unsigned copy) const noexcept {
    if (copy == 0) return (first_[address >> 6] >> (address & 63) & 1) != 0;
    return copy < copies_.size() && copies_[copy].get(address);
  }
  // Takes back the use of the name of copy 0 of `address`: one that is defined elsewhere.
  void forget(std::uint16_t address) noexcept {
    first_[address >> 6] &= ~(std::uint64_t{1} << (address & 63));
  }

 private:
  std::array<std::uint64_t, (std::size_t{1} << 16) / 64> first_{};
  // By copy; the first is unused.
  std::vector<PagedAddressBits> copies_;
};

}  // namespace talvex
