// The window core as a whole: About, where the file dialogs start, and the busy cursor.

#include <filesystem>
#include <functional>

#include "core_fixture.h"
#include "window_core/dialog_folder.h"

namespace talvex::testing {
namespace {

using WindowCoreCommandsTest = WindowCoreTest;

TEST_F(WindowCoreCommandsTest, AboutShowsItsBoxAndLeavesTheListsAlone) {
  open(write_file("example.lst", example::kListing));
  front_end_.listing_display.changes.clear();
  front_end_.output_display.changes.clear();
  core_.about();

  EXPECT_EQ(front_end_.abouts_shown, 1);
  EXPECT_EQ(listing_lines(), example::kListingLines);
  EXPECT_EQ(output_lines(), example::kOutput);
  EXPECT_TRUE(front_end_.listing_display.changes.empty());
  EXPECT_TRUE(front_end_.output_display.changes.empty());
  EXPECT_TRUE(front_end_.errors.empty());
}

// Every file dialog starts in the working folder until a listing has been opened, and
// beside the listing last opened after that; a name that failed to open moves nothing.
// Never where a dialog last was: the core tells each one where to start.
TEST_F(WindowCoreCommandsTest, FileDialogsStartBesideTheListingLastOpened) {
  const std::string working = working_folder();
  ASSERT_FALSE(working.empty());
  std::filesystem::create_directory(folder_.path() / "other");
  const std::string first = write_file("example.lst", example::kListing);
  const std::string second = write_file("other/second.lst", example::kListing);

  const auto starts = [this] {
    front_end_.save_answers.emplace_back(std::nullopt);
    core_.save();
    front_end_.symbol_answers.emplace_back(std::nullopt);
    core_.choose_symbols();
    open_cancelled();
    return std::vector<std::string>{front_end_.save_questions.back().folder,
                                    front_end_.symbol_questions.back().file.folder,
                                    front_end_.open_questions.back().folder};
  };
  const auto three = [](const std::string& folder) {
    return std::vector<std::string>{folder, folder, folder};
  };

  EXPECT_EQ(starts(), three(working));
  open(first);
  EXPECT_EQ(starts(), three(folder_of(first)));
  EXPECT_EQ(folder_of(first), folder_name());
  open(second);
  EXPECT_EQ(starts(), three(folder_of(second)));
  open(file("missing.lst"));
  EXPECT_EQ(starts(), three(folder_of(second)));
}

// The fixture checks that every change of a list came under the busy cursor and no
// dialog or box; here, that each command that works past its dialog shows it, and one
// that does not never does.
TEST_F(WindowCoreCommandsTest, CommandsShowTheBusyCursorOnlyWhileTheyWork) {
  const std::string listing = write_file("example.lst", example::kListing);
  struct Case {
    const char* name;
    std::function<void()> command;
    std::size_t changes;  // of both lists together
    std::size_t errors;
  };
  const Case cases[] = {
      {"Open", [&] { open(listing); }, 2, 0},
      {"Open cancelled", [&] { open_cancelled(); }, 2, 0},
      {"Open failed", [&] { open(file("missing.lst")); }, 0, 1},
      {"Save", [&] { save(file("1.asm")); }, 1, 0},
      // The output list shows the modern form, then gains the end marker.
      {"Save modern", [&] { save(file("2.asm"), kModernAsmFiles); }, 2, 0},
      {"Save failed", [&] { save(file("no such folder/1.asm"), kModernAsmFiles); }, 0, 1},
      {"Save cancelled",
       [&] {
         front_end_.save_answers.emplace_back(std::nullopt);
         core_.save();
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_.errors.clear();
    front_end_.listing_display.changes.clear();
    front_end_.output_display.changes.clear();

    c.command();

    EXPECT_EQ(front_end_.listing_display.changes.size() + front_end_.output_display.changes.size(),
              c.changes);
    EXPECT_EQ(front_end_.errors.size(), c.errors);
    EXPECT_FALSE(front_end_.busy);
  }
}

}  // namespace
}  // namespace talvex::testing
