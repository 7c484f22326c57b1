// Inputs that the fuzz targets found to break the core, kept so the fault stays fixed.
// Most of them show only under the sanitizers, which is how the suite runs them too.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion_run.h"
#include "converter/line_list.h"
#include "support/line_lists.h"
#include "support/reference_conversion.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// An empty view may carry no address at all; storing it passed a null pointer to
// memchr, which UndefinedBehaviorSanitizer rightly reports.
TEST(FuzzFindings, AnEmptyLineWithoutStorageIsStored) {
  LineList list;
  list.append(std::string_view{});
  list.append("next");
  EXPECT_EQ(testing::lines_of(list), (Lines{"", "next"}));
}

// The same fault on the whole path: an empty listing line gives an intermediate line of
// one blank, whose converted line is such an empty view.
TEST(FuzzFindings, AnEmptyListingLineConvertsToAnEmptyLine) {
  LineLists lists;
  lists.source = testing::list_of({"     0150 C3 53 01     jp   0153", "", "     0153 AF           xor  a"});
  run_conversion(lists);
  EXPECT_EQ(testing::lines_of(lists.output), (Lines{" jp   L0153", "", "L0153:", " xor  a"}));
}

}  // namespace
}  // namespace talvex
