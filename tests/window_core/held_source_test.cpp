// The modern rows held by the window: row for row what Save writes, also past the end of
// a piece of the memory they are held in.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core_fixture.h"
#include "window_core/held_source.h"

namespace talvex::testing {
namespace {

using HeldSourceTest = WindowCoreTest;

TEST_F(HeldSourceTest, RowsAcrossPiecesAreTheLinesSaveWrites) {
  // Some 9 MB of rows: each line's comment is kept whole in its row.
  std::string listing;
  char line[160];
  for (unsigned i = 0; i < 120'000; ++i) {
    std::snprintf(line, sizeof line, "     %04X 00           nop        ; row %06u %s\r\n",
                  0x150 + i % 0x3000, i, std::string(i % 90, 'x').c_str());
    listing += line;
  }
  const HeldSource held(listing, SourceForm::kModern, {});
  core_.choose_form(1);
  open(write_file("many.lst", listing));
  save(file("many.asm"), kModernAsmFiles);
  ASSERT_TRUE(front_end_.errors.empty());
  const Lines saved = source_lines(read_file(file("many.asm")));
  ASSERT_GT(held.held_bytes(), std::size_t{8} << 20);

  ASSERT_EQ(held.row_count(), saved.size());
  for (std::size_t row = 0; row < saved.size(); ++row) {
    ASSERT_EQ(held.row(row), saved[row]) << "row " << row;
  }
  // And the output list shows them.
  EXPECT_EQ(output_lines(), with_end_markers(saved, 1));
}

}  // namespace
}  // namespace talvex::testing
