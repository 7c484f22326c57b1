#pragma once

#include <string_view>

#include "converter/line_list.h"

namespace talvex {

// What the opcode field of a listing line asks of its operands. The opcode alone
// decides, compared exactly: "e0" is not "E0".
enum class OperandRule {
  kNone,
  kImmediateSecond,  // "$" before the second operand (LD r,n and friends)
  kImmediateFirst,   // "$" before the first operand (RST, SUB n, CP n, ...)
  kHighPageStore,    // E0: ldio [$nn],a with the trailing text
  kHighPageLoad,     // F0: ldio a,[$nn] with the trailing text
  kAbsoluteStore,    // EA: ld [$nnnn],a
  kAbsoluteLoad,     // FA: ld a,[$nnnn]
  kBranchToSecond,   // conditional JR, JP, CALL: the second operand is a target
  kBranchToFirst,    // JR e, JP nn, CALL nn: the first operand is a target
};

[[nodiscard]] OperandRule operand_rule_for(std::string_view opcode) noexcept;

// Reads one listing line by its columns and applies the rule of its opcode: appends
// its branch target, if it has one, to `targets`, then its intermediate line (address,
// blank, mnemonic, operands, trailing text) to `intermediate`.
void apply_operand_rules(std::string_view listing_line, LineList& targets, LineList& intermediate);

}  // namespace talvex
