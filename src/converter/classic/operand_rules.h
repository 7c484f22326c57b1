#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "converter/text/listing_line.h"

namespace talvex {

// What the opcode field of a listing line asks of its operands. The opcode alone
// decides, compared exactly: "e0" is not "E0".
enum class OperandRule : unsigned char {
  kNone,
  kImmediateSecond,  // "$" before the second operand (LD r,n and friends)
  kImmediateFirst,   // "$" before the first operand (RST, SUB n, CP n, ...)
  kHighPageStore,    // E0: ldio [$nn],a with the comment
  kHighPageLoad,     // F0: ldio a,[$nn] with the comment
  kAbsoluteStore,    // EA: ld [$nnnn],a
  kAbsoluteLoad,     // FA: ld a,[$nnnn]
  kBranchToSecond,   // conditional JR, JP, CALL: the second operand is a target
  kBranchToFirst,    // JR e, JP nn, CALL nn: the first operand is a target
};

// The rule of each opcode field of two characters, indexed by operand_rule_key: every
// line looks its rule up, in both passes, so the look-up is one load, inline.
extern const std::array<OperandRule, 1 << 16> kOperandRuleByKey;

[[nodiscard]] constexpr std::size_t operand_rule_key(char high, char low) noexcept {
  return static_cast<std::size_t>(static_cast<unsigned char>(high)) << 8 |
         static_cast<unsigned char>(low);
}

[[nodiscard]] inline OperandRule operand_rule_for(std::string_view opcode) noexcept {
  if (opcode.size() != 2) return OperandRule::kNone;
  return kOperandRuleByKey[operand_rule_key(opcode[0], opcode[1])];
}

// Where the digits of the address stand in a memory operand as the listing prints it,
// from 0: "[FF00+40]" holds a high-page address's two from its seventh character,
// "[C000]" an absolute address's four from its second.
struct OperandDigits {
  std::size_t at;
  std::size_t count;
};
inline constexpr OperandDigits kHighPageDigits{6, 2};
inline constexpr OperandDigits kAbsoluteDigits{1, 4};

// The branch target a listing line adds to the target list, if its opcode is a jump,
// relative jump or call: the operand as read, even when empty. Points into `fields`.
[[nodiscard]] std::optional<std::string_view> branch_target(const ListingLine& fields) noexcept;

// One listing line with the rules of its opcode applied: the head (address field, a
// blank, the mnemonic field and the operands) and what follows it (the comment
// of a high-page load).
class IntermediateLine {
 public:
  // What stands before the comment: four blanks. Held in a block of eight bytes,
  // so that it may be copied as one.
  static constexpr std::string_view kCommentPrefix{"    \0\0\0\0", 8};

  // The longest head: address and blank 5, mnemonic 4, blank and first operand 13,
  // comma and second operand 12, and one "L" that the label pass may insert.
  static constexpr std::size_t kLongestHead = 5 + 4 + 13 + 12 + 1;

  [[nodiscard]] std::string_view head() const noexcept { return {head_.data(), head_size_}; }
  // "", or four blanks before the comment.
  [[nodiscard]] std::string_view comment_prefix() const noexcept { return comment_prefix_; }
  // Points into the listing line.
  [[nodiscard]] std::string_view comment() const noexcept { return comment_; }

 private:
  friend IntermediateLine intermediate_line(const ListingLine&) noexcept;
  friend class ConvertedLine;

  void add(std::string_view piece) noexcept;
  // A piece of an operand, copied as one block: a ListingLine keeps
  // kReadableFromOperand bytes readable from the start of every operand piece.
  void add_operand(std::string_view piece) noexcept;
  void add(char c) noexcept { head_[head_size_++] = c; }

  std::array<char, kLongestHead + ListingLine::kReadableFromOperand> head_;
  std::size_t head_size_ = 0;
  std::string_view comment_prefix_;
  std::string_view comment_;
};

[[nodiscard]] IntermediateLine intermediate_line(const ListingLine& fields) noexcept;

}  // namespace talvex
