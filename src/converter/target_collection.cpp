#include "converter/target_collection.h"

#include "converter/classic_line_writer.h"
#include "converter/end_marker.h"
#include "converter/listing_line.h"
#include "converter/operand_rules.h"

namespace talvex {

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
