#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvex {

// A value for each of the 65,536 addresses, all zero at first, kept in pages of 256
// addresses that are made when a value in them is first set. A conversion thus clears
// only the pages its listing touches, not a table of every address: a short listing
// costs little. Every page not yet made reads as page 0, which stays all zero, so a read
// is two loads and no branch.
template <class Value>
class AddressPages {
 public:
  AddressPages() {
    // Room for every page at once: a page made later moves none of those made before
    // (copying them cost a full dump's conversion more than making them), and the room
    // not used is never touched, so the system gives it no memory.
    pages_.reserve(kPages + 1);
    pages_.emplace_back();
  }

  [[nodiscard]] Value get(std::uint16_t address) const noexcept {
    return pages_[page_of_[address >> 8]][address & 0xFF];
  }
  // The values of the 256 addresses from `page` * 256 on, to read.
  [[nodiscard]] const Value* page(std::size_t page) const noexcept {
    return pages_[page_of_[page]].data();
  }
  // The same, to be changed: the page is made here if it is not yet. Valid until the
  // next page is made.
  [[nodiscard]] Value* made_page(std::size_t page) {
    std::uint16_t& index = page_of_[page];
    if (index == 0) {
      index = static_cast<std::uint16_t>(pages_.size());
      pages_.emplace_back();
    }
    return pages_[index].data();
  }

 private:
  using Page = std::array<Value, 256>;
  static constexpr std::size_t kPages = (std::size_t{1} << 16) / 256;
  // Value-initialised: a page is all zero when it is made.
  std::vector<Page> pages_;
  std::array<std::uint16_t, kPages> page_of_{};
};

}  // namespace talvex
