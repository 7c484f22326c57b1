#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "converter/text/hex_digits.h"

namespace talvex {

// A set of texts that nearly always are addresses: four hex digits go to one bit each
// of a table of all 65,536 addresses (8 KiB, whatever the listing's length), any other
// text to an exact set. Texts are compared exactly: "00ff" and "00FF" are different.
class TargetSet {
 public:
  void add(std::string_view key) {
    if (const int address = address_of(key); address >= 0) {
      addresses_.set(static_cast<std::size_t>(address));
    } else {
      add_other(key);
    }
  }

  // Whether the four upper-case digits of `address` are in the set.
  [[nodiscard]] bool contains_address(std::uint16_t address) const noexcept {
    return addresses_.test(address);
  }

  [[nodiscard]] bool contains(std::string_view key) const noexcept {
    if (const int address = address_of(key); address >= 0) {
      return addresses_.test(static_cast<std::size_t>(address));
    }
    return !others_.empty() && others_.contains(std::string(key));
  }

  // The address that four upper-case hex digits name, or -1 for any other text. Upper
  // case only: texts are compared exactly, and that is how a debugger prints, so those
  // are the ones worth a fast path.
  [[nodiscard]] static int address_of(std::string_view key) noexcept {
    if (key.size() != 4) return -1;
    return upper_hex_address(key.data());
  }

 private:
  void add_other(std::string_view key);

  std::bitset<std::size_t{1} << 16> addresses_;
  std::unordered_set<std::string> others_;
};

}  // namespace talvex
