#include "converter/classic/operand_rules.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "converter/text/byte_lanes.h"
#include "converter/text/listing_columns.h"

namespace talvex {

namespace {

struct OpcodeRule {
  std::string_view opcode;
  OperandRule rule;
};

using R = OperandRule;

// The Sharp LR35902 opcodes whose operands the conversion rewrites.
constexpr std::array kOpcodeRules = {
    // LD rr,nn / LD r,n / LD (HL),n / ADD, ADC, SBC A,n
    OpcodeRule{"01", R::kImmediateSecond},
    OpcodeRule{"11", R::kImmediateSecond},
    OpcodeRule{"21", R::kImmediateSecond},
    OpcodeRule{"31", R::kImmediateSecond},
    OpcodeRule{"06", R::kImmediateSecond},
    OpcodeRule{"0E", R::kImmediateSecond},
    OpcodeRule{"16", R::kImmediateSecond},
    OpcodeRule{"1E", R::kImmediateSecond},
    OpcodeRule{"26", R::kImmediateSecond},
    OpcodeRule{"2E", R::kImmediateSecond},
    OpcodeRule{"36", R::kImmediateSecond},
    OpcodeRule{"3E", R::kImmediateSecond},
    OpcodeRule{"C6", R::kImmediateSecond},
    OpcodeRule{"CE", R::kImmediateSecond},
    OpcodeRule{"DE", R::kImmediateSecond},
    // RST 00H..38H / SUB, AND, XOR, OR, CP n
    OpcodeRule{"C7", R::kImmediateFirst},
    OpcodeRule{"CF", R::kImmediateFirst},
    OpcodeRule{"D7", R::kImmediateFirst},
    OpcodeRule{"DF", R::kImmediateFirst},
    OpcodeRule{"E7", R::kImmediateFirst},
    OpcodeRule{"EF", R::kImmediateFirst},
    OpcodeRule{"F7", R::kImmediateFirst},
    OpcodeRule{"FF", R::kImmediateFirst},
    OpcodeRule{"D6", R::kImmediateFirst},
    OpcodeRule{"E6", R::kImmediateFirst},
    OpcodeRule{"EE", R::kImmediateFirst},
    OpcodeRule{"F6", R::kImmediateFirst},
    OpcodeRule{"FE", R::kImmediateFirst},
    // LD (FF00+n),A / LD A,(FF00+n) / LD (nn),A / LD A,(nn)
    OpcodeRule{"E0", R::kHighPageStore},
    OpcodeRule{"F0", R::kHighPageLoad},
    OpcodeRule{"EA", R::kAbsoluteStore},
    OpcodeRule{"FA", R::kAbsoluteLoad},
    // JR cc,e / JP cc,nn / CALL cc,nn
    OpcodeRule{"20", R::kBranchToSecond},
    OpcodeRule{"28", R::kBranchToSecond},
    OpcodeRule{"30", R::kBranchToSecond},
    OpcodeRule{"38", R::kBranchToSecond},
    OpcodeRule{"C2", R::kBranchToSecond},
    OpcodeRule{"CA", R::kBranchToSecond},
    OpcodeRule{"D2", R::kBranchToSecond},
    OpcodeRule{"DA", R::kBranchToSecond},
    OpcodeRule{"C4", R::kBranchToSecond},
    OpcodeRule{"CC", R::kBranchToSecond},
    OpcodeRule{"D4", R::kBranchToSecond},
    OpcodeRule{"DC", R::kBranchToSecond},
    // JR e / JP nn / CALL nn
    OpcodeRule{"18", R::kBranchToFirst},
    OpcodeRule{"C3", R::kBranchToFirst},
    OpcodeRule{"CD", R::kBranchToFirst},
};

}  // namespace

// Every two-character opcode field maps straight to its rule: one load per line.
constexpr std::array<OperandRule, 1 << 16> kOperandRuleByKey = [] {
  std::array<OperandRule, 1 << 16> table{};
  for (const OpcodeRule& entry : kOpcodeRules) {
    table[operand_rule_key(entry.opcode[0], entry.opcode[1])] = entry.rule;
  }
  return table;
}();

namespace {

// One operand as it is written out: a text taken from the operand field, with a prefix
// before it and a suffix after. Views only, so rewriting an operand copies nothing.
// `text` lies in a ListingLine; the others may lie anywhere.
struct Operand {
  std::string_view prefix;
  std::string_view text;
  std::string_view suffix;

  [[nodiscard]] bool empty() const noexcept {
    return prefix.empty() && text.empty() && suffix.empty();
  }
};

// [FF00+40] gives [$40]: characters 7 and 8 are the low byte of the address.
constexpr Operand high_page(std::string_view operand) noexcept {
  return {"[$", field_of(operand, kHighPageDigits.at, kHighPageDigits.count), "]"};
}

// [C000] gives [$C000]: characters 2 to 5 are the address.
constexpr Operand absolute(std::string_view operand) noexcept {
  return {"[$", field_of(operand, kAbsoluteDigits.at, kAbsoluteDigits.count), "]"};
}

}  // namespace

std::optional<std::string_view> branch_target(const ListingLine& fields) noexcept {
  switch (operand_rule_for(fields.opcode())) {
    // Collected even when empty or already collected: the label pass decides.
    case OperandRule::kBranchToSecond:
      return fields.second_operand();
    case OperandRule::kBranchToFirst:
      return fields.first_operand();
    default:
      return std::nullopt;
  }
}

void IntermediateLine::add(std::string_view piece) noexcept {
  copy_short(head_.data() + head_size_, piece);
  head_size_ += piece.size();
}

void IntermediateLine::add_operand(std::string_view piece) noexcept {
  if (piece.empty()) return;  // an empty piece may point nowhere
  // The bytes copied past its end are overwritten by the next piece or never read.
  std::memcpy(head_.data() + head_size_, piece.data(), ListingLine::kReadableFromOperand);
  head_size_ += piece.size();
}

IntermediateLine intermediate_line(const ListingLine& fields) noexcept {
  std::string_view mnemonic = fields.mnemonic();
  Operand first{{}, fields.first_operand(), {}};
  Operand second{{}, fields.second_operand(), {}};
  IntermediateLine line;

  switch (operand_rule_for(fields.opcode())) {
    case OperandRule::kNone:
      break;
    // The prefix goes on whatever the operand holds: an empty operand becomes a lone
    // "$", and one that has a "$" already gets a second. Kept on purpose: the classic
    // source is the listing's text with the rule applied, nothing more (test
    // OperandRules.HandleTheOddLinesAsWritten).
    case OperandRule::kImmediateSecond:
      second.prefix = "$";
      break;
    case OperandRule::kImmediateFirst:
      first.prefix = "$";
      break;
    case OperandRule::kHighPageStore:
      mnemonic = "ldio";
      first = high_page(fields.first_operand());
      line.comment_ = fields.comment();
      break;
    case OperandRule::kHighPageLoad:
      mnemonic = "ldio";
      second = high_page(fields.second_operand());
      line.comment_ = fields.comment();
      break;
    case OperandRule::kAbsoluteStore:
      first = absolute(fields.first_operand());
      break;
    case OperandRule::kAbsoluteLoad:
      second = absolute(fields.second_operand());
      break;
    case OperandRule::kBranchToSecond:
    case OperandRule::kBranchToFirst:
      break;  // the label pass names the target
  }
  if (!line.comment_.empty()) line.comment_prefix_ = IntermediateLine::kCommentPrefix.substr(0, 4);

  line.add(fields.address());
  line.add(' ');
  line.add(mnemonic);
  const auto add_operand = [&line](const Operand& operand) {
    line.add(operand.prefix);
    line.add_operand(operand.text);
    line.add(operand.suffix);
  };
  if (!first.empty()) {
    line.add(' ');
    add_operand(first);
  }
  if (!second.empty()) {
    line.add(',');
    add_operand(second);
  }
  return line;
}

}  // namespace talvex
