#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "converter/text/listing_columns.h"

namespace talvex {

// The fields of one listing line, read by their fixed columns (listing_columns.h).
// A column past the end of the line contributes nothing, so a short line gives short
// fields and never an error. The views point into the line, or, for the operands, into
// this object: copy the fields and the operand views dangle.
class ListingLine {
 public:
  static constexpr std::size_t kOperandColumns = listing_columns::kOperands.width;
  // Every view into the operand field, of the whole field or a part of it, has at
  // least this many bytes readable from its start, all within this object: a piece of
  // an operand can be copied as one block of this size, its bytes past its end too.
  static constexpr std::size_t kReadableFromOperand = 16;

  explicit ListingLine(std::string_view line) noexcept;
  ListingLine(const ListingLine&) = delete;
  ListingLine& operator=(const ListingLine&) = delete;

  [[nodiscard]] std::string_view address() const noexcept { return address_; }
  [[nodiscard]] std::string_view opcode() const noexcept { return opcode_; }
  [[nodiscard]] std::string_view mnemonic() const noexcept { return mnemonic_; }
  // The operand field with "(" and ")" taken as "[" and "]" and every blank dropped.
  [[nodiscard]] std::string_view operands() const noexcept {
    return {operands_.data(), operand_length_};
  }
  // The operand field before its first comma, or all of it.
  [[nodiscard]] std::string_view first_operand() const noexcept { return first_; }
  // The operand field after its first comma, or empty.
  [[nodiscard]] std::string_view second_operand() const noexcept { return second_; }
  // The comment field as it stands; only the high-page rules take it.
  [[nodiscard]] std::string_view comment() const noexcept { return comment_; }

 private:
  std::string_view address_;
  std::string_view opcode_;
  std::string_view mnemonic_;
  std::string_view comment_;
  // Room for the operand field stored as one vector of sixteen bytes, and for
  // kReadableFromOperand bytes after the start of any operand.
  std::array<char, kOperandColumns + kReadableFromOperand> operands_{};
  std::size_t operand_length_ = 0;
  std::string_view first_;
  std::string_view second_;
};

}  // namespace talvex
