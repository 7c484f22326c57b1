#include "converter/text/column_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvex {
namespace {

struct ColumnCase {
  const char* what;
  std::vector<std::string> lines;
  std::size_t off_column;
  std::size_t first_off_column;
  std::size_t shifted;  // 0 where shifted lines are not the most
  std::size_t first_shifted;
};

TEST(ColumnCheck, CountsLinesOffTheirColumnsAndThoseShiftedByOneOrTwo) {
  const std::string in_columns = "     0150 C3 53 01     jp   0153";
  const std::vector<ColumnCase> cases = {
      {"in the columns", {in_columns, "; 0150 start", ""}, 0, 0, 0, 0},
      {"one column right", {"; dump", " " + in_columns, " " + in_columns}, 2, 2, 2, 2},
      {"two columns right", {"  " + in_columns}, 1, 1, 1, 1},
      {"one column left", {in_columns.substr(1)}, 1, 1, 1, 1},
      {"two columns left", {in_columns, in_columns.substr(2), in_columns.substr(2)}, 2, 2, 2, 2},
      // Off the columns, but by no shift of one or two.
      {"three columns right", {"   " + in_columns}, 1, 1, 0, 0},
      {"a tab for blanks", {"\t0150 C3 53 01"}, 1, 1, 0, 0},
      {"a byte two blanks after the address", {"     0150  C3"}, 1, 1, 0, 0},
      // Shifted, but not most of the lines that look listed.
      {"one shifted of three", {in_columns, " " + in_columns, in_columns}, 1, 2, 0, 0},
      {"half shifted", {in_columns, " " + in_columns}, 1, 2, 0, 0},
  };
  for (const ColumnCase& c : cases) {
    ColumnCheck check;
    for (const std::string& line : c.lines) check.take(line);
    EXPECT_EQ(check.off_column_lines(), c.off_column) << c.what;
    EXPECT_EQ(check.first_off_column_line(), c.first_off_column) << c.what;
    EXPECT_EQ(check.shifted_lines(), c.shifted) << c.what;
    EXPECT_EQ(check.first_shifted_line(), c.first_shifted) << c.what;
  }
}

}  // namespace
}  // namespace talvex
