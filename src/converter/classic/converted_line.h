#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "converter/text/listing_columns.h"
#include "converter/classic/operand_rules.h"
#include "converter/classic/target_set.h"

namespace talvex {

// What one listing line becomes in the source: a label line "L" + address + ":" when
// its address is a collected branch target, and always exactly one converted line. A
// jr, jp or call whose operand is a collected target names the label instead.
class ConvertedLine {
 public:
  // Reads `listing_line` by its columns and applies the rules of its opcode. Views point
  // into `listing_line`, which must outlive the result.
  ConvertedLine(std::string_view listing_line, const TargetSet& targets) noexcept;

  [[nodiscard]] bool has_label() const noexcept { return label_size_ != 0; }
  // "L0153:", or empty when the line has none.
  [[nodiscard]] std::string_view label() const noexcept { return {label_.data(), label_size_}; }

  // The converted line in three pieces: the instruction, then a separator and the
  // comment of a high-page load, both often empty.
  [[nodiscard]] std::string_view instruction() const noexcept { return instruction_; }
  [[nodiscard]] std::string_view comment_prefix() const noexcept { return line_.comment_prefix(); }
  [[nodiscard]] std::string_view comment() const noexcept { return line_.comment(); }

  // The converted line as one text (for showing it, not for the hot path).
  [[nodiscard]] std::string text() const;

  // Writes the label line, if any, and the converted line, each followed by CR LF, to
  // `out`, which must have room for kMostBytesWritten bytes; gives how many bytes
  // belong to the lines. Pieces are copied in blocks of fixed size, so bytes past the
  // lines' end may be written too: the source is written line after line, and every
  // line of it goes through here, so a call to memcpy per piece would cost more than the
  // rest of the copy.
  std::size_t write_to(char* out) const noexcept;

 private:
  static constexpr std::size_t kLabelBlock = 8;
  static constexpr std::size_t kCommentPrefixBlock = 8;

  IntermediateLine line_;
  std::string_view instruction_;
  std::array<char, kLabelBlock> label_{};
  std::size_t label_size_ = 0;

 public:
  // The most bytes write_to writes for any line: the label line's block and CR LF, the
  // longest head, the comment's prefix block and its ten columns, CR LF.
  static constexpr std::size_t kMostBytesWritten =
      kLabelBlock + 2 + IntermediateLine::kLongestHead + kCommentPrefixBlock +
      listing_columns::kComment.width + 2;
};

// For a line too short to hold the address field whole.
[[nodiscard]] bool short_line_has_label_line(std::string_view listing_line,
                                             const TargetSet& targets) noexcept;

// The label a line address would get: whether a listing line's address is a collected
// target, without converting the rest of it. Asked of every line when a listing is
// opened, so inline for the usual line.
[[nodiscard]] inline bool has_label_line(std::string_view listing_line,
                                         const TargetSet& targets) noexcept {
  using listing_columns::kAddress;
  if (listing_line.size() >= kAddress.end())
    return targets.contains({listing_line.data() + kAddress.at, kAddress.width});
  return short_line_has_label_line(listing_line, targets);
}

}  // namespace talvex
