#include "converter/classic/target_collection.h"

#include <array>

#include "converter/text/byte_lanes.h"
#include "converter/text/end_marker.h"
#include "converter/text/listing_line.h"
#include "converter/classic/operand_field.h"
#include "converter/classic/operand_rules.h"

namespace talvex {

namespace {

// Room for a branch target that read_branch_target writes.
using TargetRoom = std::array<char, 16>;

// The target that a branch line adds (its rule is kBranchToFirst or kBranchToSecond),
// as branch_target gives it, read from the operand field of a line of the usual shape
// and written to `room`. Gives false, writing nothing that counts, for any other line:
// the caller asks branch_target.
[[nodiscard]] bool read_branch_target(std::string_view listing_line, OperandRule rule,
                                      TargetRoom& room, std::string_view& target) noexcept {
#if defined(__SSE2__)
  // Lines that end before the mnemonic's first column have empty operands; the general
  // path gives them.
  OperandField field;
  if (listing_line.size() <= listing_columns::kMnemonic.at ||
      !read_operand_field(listing_line, field))
    return false;
  constexpr unsigned kNoComma = OperandField::kNoComma;
  if (rule == OperandRule::kBranchToFirst) {
    store16(room.data(), field.taken);
    target = {room.data(), field.comma == kNoComma ? field.length : field.comma};
  } else {
    const bool has_second = field.comma != kNoComma;
    store16(room.data(), shift_down(field.taken, has_second ? field.comma + 1 : 0));
    target = {room.data(), has_second ? field.length - field.comma - 1 : 0};
  }
  return true;
#else
  (void)listing_line;
  (void)rule;
  (void)room;
  (void)target;
  return false;
#endif
}

}  // namespace

void TargetCollection::take_branch(std::string_view listing_line, OperandRule rule) {
  TargetRoom room;
  if (std::string_view target; read_branch_target(listing_line, rule, room, target)) {
    add(target);
  } else {
    const ListingLine fields(listing_line);
    add(*branch_target(fields));
  }
}

void TargetCollection::add(std::string_view target) {
  if (is_end_marker(target)) {
    closed_ = true;
    return;
  }
  targets_.add(target);
}

}  // namespace talvex
