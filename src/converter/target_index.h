#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "converter/line_list.h"

namespace talvex {

// The collected targets of a run: the entries of the target list before its first end
// marker, so that an entry "end" hides every entry after it, exactly as a scan from
// index 0 would. Built once per run; a look-up costs the same for any list length.
// Holds views into the target list, which must not change while the index is used.
class TargetIndex {
 public:
  explicit TargetIndex(const LineList& targets);

  // Whether `key` equals a collected target: same length, same bytes, case distinct.
  // Inline for the address keys, two of which every line of the label pass looks up.
  [[nodiscard]] bool contains(std::string_view key) const noexcept {
    if (const int address = address_of(key); address != kNotAddress) {
      return addresses_.test(static_cast<std::size_t>(address));
    }
    return contains_other(key);
  }

 private:
  // Nearly every key is an address of four upper-case hex digits: those are one bit
  // each in a table of all 65,536 addresses, 8 KiB that stay in the cache however long
  // the listing. Any other key takes the exact path below.
  static constexpr int kNotAddress = -1;
  // The value of each upper-case hex digit; -1 for every other byte, lower case
  // included, since "00ff" and "00FF" are different targets.
  static constexpr std::array<std::int8_t, 256> kDigitValue = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i)
      table[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i)
      table[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
    return table;
  }();
  [[nodiscard]] static int address_of(std::string_view key) noexcept {
    if (key.size() != 4) return kNotAddress;
    const int digits[4] = {kDigitValue[static_cast<unsigned char>(key[0])],
                           kDigitValue[static_cast<unsigned char>(key[1])],
                           kDigitValue[static_cast<unsigned char>(key[2])],
                           kDigitValue[static_cast<unsigned char>(key[3])]};
    // One test for all four: a byte that is no digit makes the OR negative.
    if ((digits[0] | digits[1] | digits[2] | digits[3]) < 0) return kNotAddress;
    return digits[0] << 12 | digits[1] << 8 | digits[2] << 4 | digits[3];
  }
  std::bitset<std::size_t{1} << 16> addresses_;

  [[nodiscard]] bool contains_other(std::string_view key) const noexcept;

  // Other keys of up to seven bytes, which every address is, are packed with their length
  // into one word and kept in an open-addressing table; longer ones go to a plain set.
  static constexpr std::size_t kPackedBytes = 7;
  [[nodiscard]] static std::uint64_t pack(std::string_view key) noexcept;
  [[nodiscard]] std::size_t slot_of(std::uint64_t packed) const noexcept;

  std::vector<std::uint64_t> slots_;  // 0 marks a free slot; a packed key is never 0
  std::size_t mask_ = 0;
  std::unordered_set<std::string_view> long_keys_;
};

}  // namespace talvex
