#pragma once

#include <cstdint>
#include <vector>

#include "converter/program/paged_address_bits.h"

namespace talvex {

// The labels that some operand of the source names (a branch or a memory operand), by
// address and copy: the given names, and the made labels of copies past the first. Those
// alone need a DEF line where no label line defines them.
// A bit an address for each copy, made when a name of that copy is first used, in pages
// made as names in them are used.
class UsedNames {
 public:
  void mark(std::uint16_t address, unsigned copy) {
    if (copy >= copies_.size()) copies_.resize(copy + 1);
    copies_[copy].set(address);
  }
  [[nodiscard]] bool contains(std::uint16_t address, unsigned copy) const noexcept {
    return copy < copies_.size() && copies_[copy].get(address);
  }
  // Takes back the use of the name of copy 0 of `address`: one that is defined elsewhere.
  void forget(std::uint16_t address) noexcept {
    if (copies_.empty()) return;
    copies_[0].clear(address);
  }

 private:
  std::vector<PagedAddressBits> copies_;
};

}  // namespace talvex
