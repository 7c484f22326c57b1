// A command that fails or is cancelled leaves both lists as they were: a front end that
// keeps its current row where the lines were kept finds the same line there, for the
// first and the last row of each list too, where an index one off would show. (A
// cancelled Open still runs the conversion again, which changes the lists at their end
// only: an end marker more in the listing list, none left in the output list.)

#include <functional>
#include <map>
#include <string>

#include "core_fixture.h"

namespace talvex::testing {
namespace {

using KeptRowsTest = WindowCoreTest;

// The lines at the first, a middle and the last row of `list`, by row.
std::map<std::size_t, std::string> edge_lines(const LineList& list) {
  std::map<std::size_t, std::string> lines;
  for (const std::size_t row : {std::size_t{0}, list.count() / 2, list.count() - 1}) {
    lines[row] = list.line(row);
  }
  return lines;
}

// The rows of `before` that `list` still has, with the lines it shows there now.
std::map<std::size_t, std::string> lines_now(const LineList& list,
                                             const std::map<std::size_t, std::string>& before) {
  std::map<std::size_t, std::string> lines;
  for (const auto& [row, line] : before) {
    if (row < list.count()) lines[row] = list.line(row);
  }
  return lines;
}

TEST_F(KeptRowsTest, AFailedOrCancelledCommandKeepsTheLinesAtTheFirstAndLastRows) {
  const std::string listing = write_file("example.lst", example::kListing);
  struct Case {
    const char* name;
    std::function<void()> command;
    bool runs_again;  // the lists change at their end
  };
  const Case cases[] = {
      {"Open failed", [&] { open(file("missing.lst")); }, false},
      {"Open cancelled", [&] { open_cancelled(); }, true},
      {"Save failed", [&] { save(file("no such folder/1.asm")); }, false},
      {"Save cancelled",
       [&] {
         front_end_.save_answers.emplace_back(std::nullopt);
         core_.save();
       },
       false},
      {"Symbols failed",
       [&] {
         front_end_.symbol_answers.emplace_back(SymbolsAnswer{file("missing.sym")});
         core_.choose_symbols();
       },
       false},
      {"Symbols cancelled",
       [&] {
         front_end_.symbol_answers.emplace_back(std::nullopt);
         core_.choose_symbols();
       },
       false},
  };
  // An output list whose last row is a source line, and one whose last is an end marker.
  for (const bool saved_before : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (saved_before ? ", after a Save" : ""));
      open(listing);
      if (saved_before) {
        save(file("earlier.asm"));
        ASSERT_EQ(output_lines(), with_end_markers(example::kOutput, 1));
      }
      const std::size_t listing_count = core_.listing_list().count();
      const std::size_t output_count = core_.output_list().count();
      const auto listing_before = edge_lines(core_.listing_list());
      const auto output_before = edge_lines(core_.output_list());
      ASSERT_EQ(listing_before.size(), 3U);
      ASSERT_EQ(output_before.size(), 3U);
      front_end_.listing_display.changes.clear();
      front_end_.output_display.changes.clear();

      c.command();

      for (const auto* changes :
           {&front_end_.listing_display.changes, &front_end_.output_display.changes}) {
        for (const LinesChange change : *changes) EXPECT_EQ(change, LinesChange::kKept);
      }
      if (!c.runs_again) {
        EXPECT_EQ(core_.listing_list().count(), listing_count);
        EXPECT_EQ(core_.output_list().count(), output_count);
        EXPECT_EQ(lines_now(core_.listing_list(), listing_before), listing_before);
        EXPECT_EQ(lines_now(core_.output_list(), output_before), output_before);
      } else {
        // The rows that remain show what they showed.
        auto listing_kept = listing_before;
        auto output_kept = output_before;
        std::erase_if(listing_kept,
                      [&](const auto& row) { return row.first >= core_.listing_list().count(); });
        std::erase_if(output_kept,
                      [&](const auto& row) { return row.first >= core_.output_list().count(); });
        EXPECT_EQ(lines_now(core_.listing_list(), listing_before), listing_kept);
        EXPECT_EQ(lines_now(core_.output_list(), output_before), output_kept);
      }
    }
  }
}

}  // namespace
}  // namespace talvex::testing
