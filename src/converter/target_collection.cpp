#include "converter/target_collection.h"

#include "converter/end_marker.h"
#include "converter/hex_digits.h"
#include "converter/listing_line.h"
#include "converter/operand_rules.h"

namespace talvex {

void TargetCollection::take(std::string_view listing_line) {
  if (form_ == SourceForm::kModern && listing_line.size() >= 9) {
    const std::string_view address = listing_line.substr(5, 4);
    if (is_hex_number(address)) line_addresses_.add(address);
  }
  if (closed_ || listing_line.size() < 12) return;  // no opcode field, no branch
  // Most lines are no branch: their opcode alone says so, without reading the operands.
  const OperandRule rule = operand_rule_for(listing_line.substr(10, 2));
  if (rule != OperandRule::kBranchToSecond && rule != OperandRule::kBranchToFirst) return;
  const ListingLine fields(listing_line);
  const std::optional<std::string_view> target = branch_target(fields);
  if (!target) return;
  if (is_end_marker(*target)) {
    closed_ = true;
    return;
  }
  targets_.add(*target);
}

std::vector<std::string> TargetCollection::outside_target_definitions() const {
  std::vector<std::string> lines;
  for (const std::string& target : targets_.four_digit_texts()) {
    if (line_addresses_.contains(target)) continue;
    lines.push_back("DEF L" + target + " EQU $" + target);
  }
  return lines;
}

}  // namespace talvex
