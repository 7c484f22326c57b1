// File, Symbols…: the symbol file whose names the modern Save uses, or none.

#include <filesystem>

#include "core_fixture.h"

namespace talvex::testing {
namespace {

using SymbolsCommandTest = WindowCoreTest;

// The sample listing and its symbol file, and the modern source that talvex-convert
// makes of them with --symbols and without.
std::string example_file(const char* name) {
  return (std::filesystem::path(TALVEX_EXAMPLES) / name).string();
}

TEST_F(SymbolsCommandTest, TheModernSaveUsesTheNamesOfTheSymbolFileChosen) {
  const std::string named = read_file(example_file("sample.named.rgbds.asm"));
  const std::string unnamed = read_file(example_file("sample.rgbds.asm"));
  const std::string classic = read_file(example_file("sample.asm"));
  ASSERT_FALSE(named.empty());
  ASSERT_NE(named, unnamed);
  open(example_file("sample.lst"));

  front_end_.symbol_answers.emplace_back(example_file("sample.sym"));
  core_.choose_symbols();
  ASSERT_TRUE(front_end_.errors.empty());
  EXPECT_EQ(core_.symbol_file_name(), example_file("sample.sym"));
  save(file("named.asm"), kModernAsmFiles);
  save(file("classic.asm"), kAsmFiles);  // the classic form has no names to take

  front_end_.symbol_answers.emplace_back("");  // "No symbol file"
  core_.choose_symbols();
  EXPECT_EQ(core_.symbol_file_name(), "");
  save(file("unnamed.asm"), kModernAsmFiles);

  EXPECT_EQ(read_file(file("named.asm")), named);
  EXPECT_EQ(read_file(file("classic.asm")), classic);
  EXPECT_EQ(read_file(file("unnamed.asm")), unnamed);
  EXPECT_TRUE(front_end_.errors.empty());
  // The dialog proposes the file in use, and offers symbol files first.
  ASSERT_EQ(front_end_.symbol_questions.size(), 2U);
  EXPECT_EQ(front_end_.symbol_questions[0].proposed, "");
  EXPECT_EQ(front_end_.symbol_questions[1].proposed, example_file("sample.sym"));
  ASSERT_FALSE(front_end_.symbol_questions[0].file_types.empty());
  EXPECT_EQ(front_end_.symbol_questions[0].file_types[0].pattern, "*.sym");
}

// A symbol file that cannot be used is reported, and the one chosen before stays in
// use; so does it when the dialog is cancelled. No list changes.
TEST_F(SymbolsCommandTest, AMalformedOrMissingFileOrACancelChangesNothing) {
  open(example_file("sample.lst"));
  front_end_.symbol_answers.emplace_back(example_file("sample.sym"));
  core_.choose_symbols();
  ASSERT_TRUE(front_end_.errors.empty());
  const Lines listing = listing_lines();
  const Lines output = output_lines();
  front_end_.listing_display.changes.clear();
  front_end_.output_display.changes.clear();

  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::string error;  // empty: none
  };
  const std::string malformed = write_file("bad.sym", "00:0150 Start\n00-0150 Next\n");
  const Case cases[] = {
      {"malformed", malformed, "Malformed symbol file " + malformed + ", line 2."},
      {"missing", file("missing.sym"), "Cannot open file " + file("missing.sym") + "."},
      {"cancelled", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_.errors.clear();
    front_end_.symbol_answers.push_back(c.answer);

    core_.choose_symbols();

    if (c.error.empty()) {
      EXPECT_TRUE(front_end_.errors.empty());
    } else {
      ASSERT_EQ(front_end_.errors.size(), 1U);
      EXPECT_EQ(front_end_.errors[0].caption, kErrorCaption);
      EXPECT_EQ(front_end_.errors[0].text, c.error);
    }
    EXPECT_EQ(core_.symbol_file_name(), example_file("sample.sym"));
    save(file("named.asm"), kModernAsmFiles);
    EXPECT_EQ(read_file(file("named.asm")), read_file(example_file("sample.named.rgbds.asm")));
  }
  EXPECT_EQ(listing_lines(), listing);
  EXPECT_EQ(output_lines(), with_end_markers(output, 3));
  EXPECT_TRUE(front_end_.listing_display.changes.empty());
}

}  // namespace
}  // namespace talvex::testing
