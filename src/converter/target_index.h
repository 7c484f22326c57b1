#pragma once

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
  [[nodiscard]] bool contains(std::string_view key) const noexcept;

 private:
  // Nearly every key is an address of four upper-case hex digits: those are one bit
  // each in a table of all 65,536 addresses, 8 KiB that stay in the cache however long
  // the listing. Any other key takes the exact path below.
  static constexpr int kNotAddress = -1;
  [[nodiscard]] static int address_of(std::string_view key) noexcept;
  std::bitset<std::size_t{1} << 16> addresses_;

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
