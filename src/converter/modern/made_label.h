#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/text/hex_digits.h"

namespace talvex {

// Writes at `at` the label that the modern form makes for copy `copy` of `address` when
// no name applies: "L", four upper-case hex digits, and after the first copy "_" and the
// copy's number in decimal; gives where it ends.
inline char* write_made_label(char* at, std::uint16_t address, unsigned copy) noexcept {
  *at++ = 'L';
  at = write_hex(at, address, 4);
  if (copy != 0) {
    *at++ = '_';
    char* const first = at;
    for (unsigned rest = copy; rest != 0; rest /= 10) *at++ = static_cast<char>('0' + rest % 10);
    std::reverse(first, at);
  }
  return at;
}

// Whether a name given to copy `copy` of `address` has the shape of a made label ("L",
// four upper-case hex digits, then nothing or "_" and decimal digits) without being the
// made label of copy 0 of `address` itself: the source could then define it twice, once
// for each ("L4000" for the second copy of $4000 is the first copy's made label).
[[nodiscard]] constexpr bool is_made_label_of_another(std::string_view name, std::uint16_t address,
                                                      unsigned copy = 0) noexcept {
  if (name.size() < 5 || name[0] != 'L') return false;
  const int shown = upper_hex_address(name.data() + 1);
  if (shown < 0) return false;
  if (name.size() == 5) return shown != address || copy != 0;
  if (name.size() == 6 || name[5] != '_') return false;
  for (const char c : name.substr(6)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace talvex
