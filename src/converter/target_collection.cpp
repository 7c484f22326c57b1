#include "converter/target_collection.h"

#include "converter/end_marker.h"
#include "converter/listing_line.h"
#include "converter/operand_rules.h"

namespace talvex {

void TargetCollection::take(std::string_view listing_line) {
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

}  // namespace talvex
