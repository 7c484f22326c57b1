#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace talvex {

// Which copy of the code at its address each instruction line is, when a listing shows
// some addresses more than once (two banks dumped at $4000, a range dumped twice): the
// first line that covers a byte is of copy 0, and a line is of the first copy whose
// lines cover none of its bytes yet, so that no two lines of one copy overlap. One entry
// for each of the 65,536 addresses, whatever the listing's length.
class CopyCounter {
 public:
  CopyCounter() : next_(std::make_unique<std::array<std::uint16_t, std::size_t{1} << 16>>()) {}

  // The copy of a line of `count` bytes at `address`, which then covers them.
  unsigned take(std::uint16_t address, unsigned count) noexcept {
    auto& next = *next_;
    unsigned copy = 0;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned n = next[static_cast<std::uint16_t>(address + i)];
      copy = n > copy ? n : copy;
    }
    const auto covered = static_cast<std::uint16_t>(copy == 0xFFFF ? copy : copy + 1);
    for (unsigned i = 0; i < count; ++i) next[static_cast<std::uint16_t>(address + i)] = covered;
    return copy;
  }

 private:
  std::unique_ptr<std::array<std::uint16_t, std::size_t{1} << 16>> next_;
};

}  // namespace talvex
