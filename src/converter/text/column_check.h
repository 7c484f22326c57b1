#pragma once

#include <cstddef>
#include <string_view>

#include "converter/text/listed_bytes.h"

namespace talvex {

// What the first pass tells of a listing's columns, for a warning: the lines that look
// like listed instructions but stand off the columns (a tab for blanks, a column more or
// less), and among them those that would be instruction lines a column or two to the
// left or right, as a listing shifted when it was copied gives them. Each count with the
// number of its first line, counted from 1.
class ColumnCheck {
 public:
  // Takes the next line, which `listed` says is an instruction line in the columns, or
  // not. Inline: every line passes through here, nearly all of them listed.
  void take(std::string_view line, bool listed) {
    ++lines_;
    if (listed) {
      ++listed_;
    } else {
      take_other(line);
    }
  }
  // The same, read here.
  void take(std::string_view line) {
    ListedBytes bytes;
    take(line, read_listed_bytes(line, bytes));
  }

  [[nodiscard]] std::size_t off_column_lines() const noexcept { return off_column_; }
  [[nodiscard]] std::size_t first_off_column_line() const noexcept { return first_off_column_; }
  // The lines shifted by a column or two, where they are most of the lines that look like
  // listed instructions, in the columns or off them; 0 where they are not.
  [[nodiscard]] std::size_t shifted_lines() const noexcept {
    return shifted_ > (listed_ + off_column_) / 2 ? shifted_ : 0;
  }
  [[nodiscard]] std::size_t first_shifted_line() const noexcept {
    return shifted_lines() != 0 ? first_shifted_ : 0;
  }

 private:
  void take_other(std::string_view line);

  std::size_t lines_ = 0;
  std::size_t listed_ = 0;
  std::size_t off_column_ = 0;
  std::size_t first_off_column_ = 0;
  std::size_t shifted_ = 0;
  std::size_t first_shifted_ = 0;
};

}  // namespace talvex
