#include "converter/text/column_check.h"

#include <algorithm>
#include <array>

#include "converter/text/hex_digits.h"

namespace talvex {

namespace {

bool is_blank_or_tab(char c) noexcept { return c == ' ' || c == '\t'; }

// Whether a line that is no instruction line in the listing's columns looks like one
// shifted off them: after blanks or tabs, an address of four hex digits, blanks or tabs,
// and a byte of two, then a blank, a tab or the end.
bool looks_listed(std::string_view line) noexcept {
  std::size_t at = 0;
  while (at < line.size() && is_blank_or_tab(line[at])) ++at;
  if (line.size() < at + 4 || !is_hex_number(line.substr(at, 4))) return false;
  at += 4;
  const std::size_t address_end = at;
  while (at < line.size() && is_blank_or_tab(line[at])) ++at;
  if (at == address_end || line.size() < at + 2 || !is_hex_number(line.substr(at, 2))) {
    return false;
  }
  at += 2;
  return at == line.size() || is_blank_or_tab(line[at]);
}

bool is_listed(std::string_view line) noexcept {
  ListedBytes bytes;
  return read_listed_bytes(line, bytes);
}

// Whether `line` would be an instruction line one or two columns to the left or right.
bool is_shifted(std::string_view line) noexcept {
  for (std::size_t columns = 1; columns <= 2; ++columns) {
    // Moved left: its first blanks less.
    if (line.size() > columns && line.substr(0, columns).find_first_not_of(' ') == line.npos &&
        is_listed(line.substr(columns))) {
      return true;
    }
    // Moved right: blanks before it. The fields read end well within the room.
    std::array<char, 32> room;
    room.fill(' ');
    const std::size_t kept = std::min(line.size(), room.size() - columns);
    std::copy_n(line.data(), kept, room.data() + columns);
    if (is_listed({room.data(), kept + columns})) return true;
  }
  return false;
}

}  // namespace

void ColumnCheck::take_other(std::string_view line) {
  if (!looks_listed(line)) return;
  if (off_column_++ == 0) first_off_column_ = lines_;
  if (is_shifted(line) && shifted_++ == 0) first_shifted_ = lines_;
}

}  // namespace talvex
