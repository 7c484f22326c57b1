#include "converter/conversion_run.h"

#include "converter/end_marker.h"
#include "converter/label_pass.h"
#include "converter/operand_rules.h"

namespace talvex {

namespace {

// The longest intermediate line a listing line can give: address and blank (5),
// mnemonic (4), the operands with their blank and comma (17, for a high-page operand
// "[$nn]" beside a ten-character other one), four blanks and the trailing text (14).
// Only a reservation: a longer line would still be stored.
constexpr std::size_t kLongestIntermediateLine = 5 + 4 + 17 + 14;
// A label line of at most 6 characters, and one "L" more in the converted line than
// its intermediate line had beyond character 4.
constexpr std::size_t kMostOutputGrowth = 6 + 1;

void first_pass(const LineList& source, LineList& targets, LineList& intermediate) {
  // Reserved at the bound so the arena never moves; untouched pages cost nothing.
  intermediate.reserve(source.size(), source.size() * kLongestIntermediateLine);
  for (std::size_t i = 0;; ++i) {
    const std::string_view listing_line = source.at(i);
    if (is_end_marker(listing_line)) break;
    apply_operand_rules(listing_line, targets, intermediate);
  }
}

}  // namespace

void run_conversion(LineLists& lists) {
  lists.source.append(kEndMarker);
  lists.output.clear();
  lists.targets.clear();
  lists.intermediate.clear();

  first_pass(lists.source, lists.targets, lists.intermediate);
  lists.intermediate.append(kEndMarker);
  lists.targets.append(kEndMarker);

  const std::size_t lines = lists.intermediate.size();
  lists.output.reserve(2 * lines, lists.intermediate.byte_count() + lines * kMostOutputGrowth);
  second_pass(lists.intermediate, lists.targets, lists.output);
}

}  // namespace talvex
