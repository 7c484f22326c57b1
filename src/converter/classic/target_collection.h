#pragma once

#include <string_view>

#include "converter/text/listing_columns.h"
#include "converter/classic/operand_rules.h"
#include "converter/classic/target_set.h"

namespace talvex {

// The first pass over a listing: the branch targets of its lines before the first end
// marker.
class TargetCollection {
 public:
  // Takes the next listing line; the caller stops at the first end marker. Most lines
  // are no branch, and their opcode alone says so: that test is inline.
  void take(std::string_view listing_line) {
    using listing_columns::kOpcode;
    if (closed_ || listing_line.size() < kOpcode.end()) return;  // no opcode field, no branch
    const OperandRule rule = operand_rule_for({listing_line.data() + kOpcode.at, kOpcode.width});
    if (rule == OperandRule::kBranchToSecond || rule == OperandRule::kBranchToFirst)
      take_branch(listing_line, rule);
  }

  [[nodiscard]] const TargetSet& targets() const noexcept { return targets_; }

 private:
  void take_branch(std::string_view listing_line, OperandRule rule);
  void add(std::string_view target);

  TargetSet targets_;
  // A target "end" ends the target list early: a look-up stops at it, so no target
  // after it is ever found. Kept on purpose (test
  // ListingConversion.ATargetEndHidesTheTargetsCollectedAfterIt).
  bool closed_ = false;
};

}  // namespace talvex
