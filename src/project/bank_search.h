#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

  // The banks found, copy by copy. Throws Error for a copy that no bank holds (naming
  // the line and byte that the last bank left differs in) or several do.
  [[nodiscard]] std::vector<unsigned> banks() const;

 private:
  // A copy's banks still possible, and what ended the last of them.
  struct Copy {
    std::vector<bool> possible;
    std::size_t left = 0;
    std::size_t first_line = 0;
    std::string no_bank;  // the message once none is left
  };

  std::span<const std::uint8_t> rom_;
  std::vector<Copy> copies_;
};

}  // namespace talvex
