#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "converter/program/rom_banks.h"
#include "project/listed_places.h"

namespace talvex {

// The ROM bank of each copy of $4000-$7FFF that a listing holds, found in the program's
// ROM: the one bank whose bytes are every listed byte of the copy.
class BankSearch {
 public:
  // `rom` must outlive this.
  explicit BankSearch(std::span<const std::uint8_t> rom);

  // Takes the part of listing line `line` (counted from 1); those outside $4000-$7FFF
  // tell nothing.
  void take(const ListedPart& part, std::size_t line);

  // The banks found, copy by copy. Throws Error for a copy that no bank holds or several
  // do, naming the copy's first line (and, where one bank matched it further than every
  // other, the first byte that differs from that bank).
  [[nodiscard]] std::vector<unsigned> banks() const;

 private:
  // Where a bank first differs from a copy.
  struct Difference {
    unsigned bank = 0;
    std::size_t line = 0;
    unsigned address = 0;
    std::uint8_t listed = 0;
    std::uint8_t in_rom = 0;
  };
  // A copy's banks still possible, and the bank that matched the most of its bytes.
  struct Copy {
    std::vector<bool> possible;
    std::size_t left = 0;
    std::size_t first_line = 0;
    std::size_t bytes = 0;  // taken so far
    Difference nearest;
    std::size_t nearest_reach = 0;  // the bytes that it matched
    bool nearest_alone = false;     // no other bank matched as many
  };

  std::span<const std::uint8_t> rom_;
  std::vector<Copy> copies_;
};

}  // namespace talvex
