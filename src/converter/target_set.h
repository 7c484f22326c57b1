#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace talvex {

// A set of texts that nearly always are addresses: four hex digits go to one bit each
// of a table of all 65,536 addresses (8 KiB, whatever the listing's length), any other
// text to an exact set. Texts are compared exactly: "00ff" and "00FF" are different.
class TargetSet {
 public:
  void add(std::string_view key);

  [[nodiscard]] bool contains(std::string_view key) const noexcept {
    if (const int address = address_of(key); address >= 0) {
      return addresses_.test(static_cast<std::size_t>(address));
    }
    return !others_.empty() && others_.contains(std::string(key));
  }

  // The texts of exactly four hex digits, either case, in ascending order of the address
  // they name (the upper-case spelling first where two name the same one).
  [[nodiscard]] std::vector<std::string> four_digit_texts() const;

  // The address that four upper-case hex digits name, or -1 for any other text. Upper
  // case only: that is how a debugger prints, so those are the ones worth a fast path.
  [[nodiscard]] static int address_of(std::string_view key) noexcept {
    if (key.size() != 4) return -1;
    const int d0 = digit_value(key[0]);
    const int d1 = digit_value(key[1]);
    const int d2 = digit_value(key[2]);
    const int d3 = digit_value(key[3]);
    // One test for all four: a byte that is no digit makes the OR negative.
    if ((d0 | d1 | d2 | d3) < 0) return -1;
    return d0 << 12 | d1 << 8 | d2 << 4 | d3;
  }

 private:
  [[nodiscard]] static constexpr int digit_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::bitset<std::size_t{1} << 16> addresses_;
  std::unordered_set<std::string> others_;
};

}  // namespace talvex
