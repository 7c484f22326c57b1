#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "converter/program/paged_address_bits.h"

namespace talvex {

// The names that a symbol file gives to addresses, as the modern form uses them for label
// lines, branches and memory operands. The reader of the file has already chosen the
// names that apply and the copy of the listed code each names (RomBanks: copy k of
// $4000-$7FFF is one ROM bank; every other address has copy 0 only). An address of a copy
// keeps every name offered for it, in the order offered, each standing as a label line
// where the address is listed; one of them is the name that branches and memory operands
// use. A name names one address of one copy, so that none is ever defined twice.
class AddressNames {
 public:
  AddressNames() = default;

  // Names that hold every name of `under` without a copy of them, as though each had been
  // offered here first: a name added goes here alone, and an address named in `under`
  // that takes another name has its names copied here first. `under` must outlive the
  // result and not change while it lives. A few dozen names laid over a symbol file's
  // tens of thousands (the hardware registers') then cost what they hold, not a second
  // table of the file.
  [[nodiscard]] static AddressNames over(const AddressNames& under) {
    AddressNames names;
    names.under_ = &under;
    return names;
  }

  // Offers `name` for `address`. A name that already names another address is refused,
  // and so is one that the modern form makes for another address (see may_name). The
  // name used is the first offered without a dot, or the first offered when all have one
  // (a dotted name is local to a label and cannot be a DEF constant). Gives whether
  // `address` is now called `name`.
  bool add(std::uint16_t address, std::string_view name, unsigned copy = 0);

  // Whether `name` may name copy `copy` of `address` at all: not when it has the shape of
  // a label made from an address ("L0150", "L4000_1") without being the one made for
  // copy 0 of `address`, as the source would define it twice ("L4000" naming the second
  // copy of $4000 too). Such a name is left out, not an error.
  [[nodiscard]] static bool may_name(std::uint16_t address, std::string_view name,
                                     unsigned copy = 0) noexcept;

  // The name used for copy `copy` of `address`, or empty when it has none.
  [[nodiscard]] std::string_view name_of(std::uint16_t address, unsigned copy = 0) const noexcept;

  // Every name of copy `copy` of `address`, in the order offered; none when it has none.
  [[nodiscard]] std::span<const std::string> names_of(std::uint16_t address,
                                                      unsigned copy = 0) const noexcept;

  [[nodiscard]] bool empty() const noexcept {
    return names_.empty() && (under_ == nullptr || under_->empty());
  }
  // Whether some address is called `name`.
  [[nodiscard]] bool holds(const std::string& name) const {
    return taken_.contains(name) || (under_ != nullptr && under_->holds(name));
  }

  // Gives each address that has a name, in any copy, to `visit`, in no order (an address
  // named in several copies more than once).
  template <class Visit>
  void for_each_address(Visit&& visit) const {
    for_each_place([&visit](std::uint16_t address, unsigned) { visit(address); });
  }
  // Gives each address that has a name, with the copy it has it in, to
  // `visit(address, copy)`, in no order.
  template <class Visit>
  void for_each_place(Visit&& visit) const {
    // A place named in several layers is given once, from the layer whose names it has.
    for (const AddressNames* layer = this; layer != nullptr; layer = layer->under_) {
      for (const auto& named : layer->names_) {
        if (layer != this && find(named.first) != &named.second) continue;
        visit(static_cast<std::uint16_t>(named.first & 0xFFFF),
              static_cast<unsigned>(named.first >> 16));
      }
    }
  }

 private:
  // The names of one address of a copy, and which is used, kept beside them: name_of is
  // asked for nearly every line, and reads it where it finds the address. An index, not a
  // second copy of the name: a file's tens of thousands of names are held once.
  struct Names {
    std::uint32_t used = 0;
    std::vector<std::string> all;
  };
  [[nodiscard]] static std::uint64_t key(std::uint16_t address, unsigned copy) noexcept {
    return std::uint64_t{copy} << 16 | address;
  }
  // The names of copy `copy` of `address`, here or under; null when it has none.
  [[nodiscard]] const Names* find(std::uint64_t at) const noexcept;

  std::unordered_map<std::uint64_t, Names> names_;
  // By copy, which places names_ holds: nearly every line asks for a name that it does
  // not have, and the bit says so without the table's hashing and cache misses.
  std::vector<PagedAddressBits> named_;
  std::unordered_set<std::string> taken_;
  // The names laid under these (see over), or null.
  const AddressNames* under_ = nullptr;
};

}  // namespace talvex
