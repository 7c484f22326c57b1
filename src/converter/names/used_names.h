#pragma once

#include <array>
#include <bit>
#include <cstddef>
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
  // Calls `visit(address, copy)` for every label marked, in no order.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (std::size_t word = 0; word < first_.size(); ++word) {
      for (std::uint64_t rest = first_[word]; rest != 0; rest &= rest - 1) {
        visit(static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(rest))),
              0U);
      }
    }
    for (std::size_t copy = 1; copy < copies_.size(); ++copy) {
      copies_[copy].for_each_set([&visit, copy](std::uint16_t address) {
        visit(address, static_cast<unsigned>(copy));
      });
    }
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
