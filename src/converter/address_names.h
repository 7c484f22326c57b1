#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace talvex {

// The names that a symbol file gives to addresses, as the modern form uses them for label
// lines, branches and memory operands. The reader of the file has already chosen the
// names that apply and the copy of the listed code each names (RomBanks: copy k of
// $4000-$7FFF is one ROM bank; every other address has copy 0 only); this keeps one name
// an address of a copy and one such address a name, so that no name is ever defined twice.
class AddressNames {
 public:
  // Offers `name` for `address`. An address keeps the first name offered, except that a
  // name without a dot takes the place of one with a dot (a dotted name is local to the
  // label before it and cannot stand alone). A name that already names another address
  // is refused, and so is one that the modern form makes for another address (see
  // may_name). Gives whether `address` is now called `name`.
  bool add(std::uint16_t address, std::string_view name, unsigned copy = 0);

  // Whether `name` may name `address` at all: not when it has the shape of a label made
  // from an address ("L0150", "L4000_1") without being the one made for copy 0 of
  // `address`, as the source would define it twice. Such a name is left out, not an error.
  [[nodiscard]] static bool may_name(std::uint16_t address, std::string_view name) noexcept;

  // The name of copy `copy` of `address`, or empty when it has none.
  [[nodiscard]] std::string_view name_of(std::uint16_t address,
                                         unsigned copy = 0) const noexcept;

  [[nodiscard]] bool empty() const noexcept { return names_.empty(); }
  // Whether some address is called `name`.
  [[nodiscard]] bool holds(const std::string& name) const { return taken_.contains(name); }

  // Gives each address that has a name, in any copy, to `visit`, in no order (an address
  // named in several copies more than once).
  template <class Visit>
  void for_each_address(Visit&& visit) const {
    for (const auto& named : names_) visit(static_cast<std::uint16_t>(named.first & 0xFFFF));
  }

 private:
  [[nodiscard]] static std::uint64_t key(std::uint16_t address, unsigned copy) noexcept {
    return std::uint64_t{copy} << 16 | address;
  }
  std::unordered_map<std::uint64_t, std::string> names_;
  std::unordered_set<std::string> taken_;
};

}  // namespace talvex
