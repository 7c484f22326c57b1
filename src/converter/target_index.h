#pragma once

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
  // Keys of up to seven bytes, which every address is, are packed with their length
  // into one word and kept in an open-addressing table; longer ones go to a plain set.
  static constexpr std::size_t kPackedBytes = 7;
  [[nodiscard]] static std::uint64_t pack(std::string_view key) noexcept;
  [[nodiscard]] std::size_t slot_of(std::uint64_t packed) const noexcept;

  std::vector<std::uint64_t> slots_;  // 0 marks a free slot; a packed key is never 0
  std::size_t mask_ = 0;
  std::unordered_set<std::string_view> long_keys_;
};

}  // namespace talvex
