#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvex {

// A bit for each of the 65,536 addresses, all clear at first, kept in pages of 256
// addresses (32 bytes) that are made when a bit in them is first set. A full dump keeps
// one of these for each copy of $4000-$7FFF, a thousand in 10 million lines: each then
// costs what its copy covers, not 8 KB. A page not yet made reads as page 0, which stays
// clear, so a read is two loads and no branch.
class PagedAddressBits {
 public:
  PagedAddressBits() : pages_(1) {}

  [[nodiscard]] bool get(std::uint16_t address) const noexcept {
    return (word(address >> 6) >> (address & 63) & 1) != 0;
  }
  // The bits of the 64 addresses from `index` * 64 on, the lowest address in bit 0.
  [[nodiscard]] std::uint64_t word(std::size_t index) const noexcept {
    return pages_[page_of_[index >> 2]][index & 3];
  }
  void set(std::uint16_t address) {
    made_page(address >> 8)[address >> 6 & 3] |= std::uint64_t{1} << (address & 63);
  }
  // Sets the bits of the 64 addresses from `index` * 64 on that `mask` holds to those of
  // `bits` (bits outside `mask` are never set), as set and clear would one by one.
  void assign_word(std::size_t index, std::uint64_t mask, std::uint64_t bits) {
    if (bits != 0) {
      std::uint64_t& word = made_page(index >> 2)[index & 3];
      word = (word & ~mask) | bits;
    } else if (const std::uint16_t page = page_of_[index >> 2]; page != 0) {
      pages_[page][index & 3] &= ~mask;
    }
  }
  // Calls `visit(address)` for every set bit, in no order.
  template <class Visit>
  void for_each_set(Visit&& visit) const {
    for (std::size_t page = 0; page < kPages; ++page) {
      if (page_of_[page] == 0) continue;
      const Page& bits = pages_[page_of_[page]];
      for (std::size_t word = 0; word < bits.size(); ++word) {
        for (std::uint64_t rest = bits[word]; rest != 0; rest &= rest - 1) {
          visit(static_cast<std::uint16_t>(page * 256 + word * 64 +
                                           static_cast<std::size_t>(std::countr_zero(rest))));
        }
      }
    }
  }
  void clear(std::uint16_t address) noexcept {
    // A page not made holds no set bit, and page 0 must stay clear.
    if (const std::uint16_t page = page_of_[address >> 8]; page != 0) {
      pages_[page][address >> 6 & 3] &= ~(std::uint64_t{1} << (address & 63));
    }
  }

 private:
  using Page = std::array<std::uint64_t, 4>;
  static constexpr std::size_t kPages = (std::size_t{1} << 16) / 256;
  static constexpr std::size_t kBankPages = 0x4000 / 256;

  Page& made_page(std::size_t page) {
    std::uint16_t& index = page_of_[page];
    if (index == 0) {
      // Room for a bank's 64 pages at once: a copy of $4000-$7FFF then grows no more.
      if (pages_.size() == 1) pages_.reserve(kBankPages + 1);
      index = static_cast<std::uint16_t>(pages_.size());
      pages_.emplace_back();
    }
    return pages_[index];
  }

  // Value-initialised: a page is clear when it is made.
  std::vector<Page> pages_;
  std::array<std::uint16_t, kPages> page_of_{};
};

}  // namespace talvex
