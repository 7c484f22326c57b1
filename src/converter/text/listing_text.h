#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "converter/text/byte_buffer.h"
#include "converter/classic/target_collection.h"

namespace talvex {

// A listing held in memory as the bytes of its file, with an index of where its lines
// start: the window shows and converts lines straight from these bytes, so a listing
// costs its size and about one byte a line, not a copy of every line.
class ListingText {
 public:
  ListingText() = default;
  // Takes over `bytes` and cuts them into lines, giving `targets`, when there is one, the
  // lines before the first end marker in the same scan. Throws std::bad_alloc.
  explicit ListingText(ByteBuffer&& bytes, TargetCollection* targets = nullptr);

  [[nodiscard]] std::size_t line_count() const noexcept { return line_count_; }
  // The line at `index`, which must be below line_count().
  [[nodiscard]] std::string_view line(std::size_t index) const noexcept;
  // The bytes that hold the lines: up to the first NUL, if there is one.
  [[nodiscard]] std::string_view text() const noexcept { return {bytes_.data(), text_size_}; }

  // How many lines come before the first line that is the end marker (all of them
  // when there is none): the lines that a conversion reads.
  [[nodiscard]] std::size_t lines_before_end_marker() const noexcept { return lines_before_end_; }

  // The address of each line, as a number, where its address field is four upper-case hex
  // digits (0 elsewhere), so that whether a line gets a label line is known without
  // cutting the text into lines again.
  [[nodiscard]] const std::vector<std::uint16_t>& line_addresses() const noexcept {
    return line_addresses_;
  }
  // The lines whose address is anything else, which must be asked by their text: bit
  // `index % 64` of word `index / 64` for the line at `index` (a bit a line, whatever
  // the listing holds).
  [[nodiscard]] const std::vector<std::uint64_t>& lines_with_other_addresses() const noexcept {
    return lines_with_other_addresses_;
  }

  // Calls `visit(index, line)` for lines from `first` on, until it returns false.
  template <class Visit>
  void for_each_line_from(std::size_t first, Visit&& visit) const;

 private:
  // Where every kStride-th line starts; a line between two is found by cutting the few
  // lines before it. Eight lines to an entry: one byte a line.
  static constexpr std::size_t kStride = 8;
  [[nodiscard]] std::size_t start_of(std::size_t index) const noexcept;

  ByteBuffer bytes_;
  std::size_t text_size_ = 0;
  std::vector<std::uint64_t> strided_starts_;
  std::vector<std::uint16_t> line_addresses_;
  std::vector<std::uint64_t> lines_with_other_addresses_;
  std::size_t line_count_ = 0;
  std::size_t lines_before_end_ = 0;
};

}  // namespace talvex

#include "converter/text/line_cut.h"

namespace talvex {

template <class Visit>
void ListingText::for_each_line_from(std::size_t first, Visit&& visit) const {
  if (first >= line_count_) return;
  std::size_t index = first;
  for_each_line(text().substr(start_of(first)),
                [&index, &visit](std::string_view line) { return visit(index++, line); });
}

}  // namespace talvex
