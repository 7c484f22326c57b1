// File, Form: the form the output list shows and Save writes, row for row.

#include "core_fixture.h"
#include "errors/error_report.h"
#include "errors/messages.h"
#include "window_core/form_choice.h"

namespace talvex::testing {
namespace {

using FormCommandTest = WindowCoreTest;

// Each form shows in the output list exactly the lines that Save then writes, with the
// symbol file's names; the Save dialog proposes the form's file type. Classic comes last,
// so that a list left in a modern form would show.
TEST_F(FormCommandTest, TheOutputListShowsTheRowsSaveWritesInEachForm) {
  open(example_file("sample.lst"));
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{example_file("sample.sym")});
  core_.choose_symbols();
  ASSERT_TRUE(front_end_.errors.empty());
  struct Case {
    std::size_t choice;
    std::size_t proposed_type;
    const char* expected_file;  // what talvex-convert writes of the example
  };
  const Case cases[] = {
      {1, kModernAsmFiles, "sample.named.rgbds.asm"},
      {2, kModernAsmFiles, nullptr},
      {0, kAsmFiles, "sample.asm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kFormChoices[c.choice].caption);
    core_.choose_form(c.choice);
    ASSERT_EQ(core_.form_choice(), c.choice);
    const Lines shown = output_lines();

    save(file("saved.asm"), kAllFiles);

    ASSERT_TRUE(front_end_.errors.empty());
    EXPECT_EQ(front_end_.save_questions.back().file_type, c.proposed_type);
    EXPECT_EQ(shown, source_lines(read_file(file("saved.asm"))));
    if (c.expected_file != nullptr) {
      EXPECT_EQ(read_file(file("saved.asm")), read_file(example_file(c.expected_file)));
    } else {
      // Traced: the sample holds no entry point, so its bytes are data, not the listed
      // instructions.
      EXPECT_NE(shown, source_lines(read_file(example_file("sample.named.rgbds.asm"))));
      EXPECT_NE(read_file(file("saved.asm")).find(" db   $"), std::string::npos);
    }
    EXPECT_EQ(output_lines(), with_end_markers(shown, 1));
  }
}

// The modern rows are held for the listing shown: another listing, or another symbol
// file, shows its own.
TEST_F(FormCommandTest, TheModernRowsFollowTheListingAndTheSymbolFile) {
  core_.choose_form(1);
  open(write_file("example.lst", example::kListing));
  EXPECT_EQ(output_lines(), example::kModernOutput);
  open(example_file("sample.lst"));
  const Lines unnamed = source_lines(read_file(example_file("sample.rgbds.asm")));
  EXPECT_EQ(output_lines(), unnamed);
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{example_file("sample.sym")});
  core_.choose_symbols();
  EXPECT_EQ(output_lines(), source_lines(read_file(example_file("sample.named.rgbds.asm"))));
  core_.choose_form(0);
  EXPECT_EQ(output_lines(), source_lines(read_file(example_file("sample.asm"))));
  EXPECT_TRUE(front_end_.errors.empty());
}

// The warnings that the command line writes for the same conversion come in one box
// after Open and after Save, with the same texts, in its order: the symbol file's (in the
// modern form, the one that reads it), then the conversion's. The symbol file's come
// also when it is chosen, and on Open in the classic form too, where the window has it
// chosen: a line of one field ignored, names left out (one RGBDS cannot take, one given
// twice).
TEST_F(FormCommandTest, WarningsAreShownAfterSymbolsOpenAndSaveAsTheCommandLineWritesThem) {
  const std::string listing = write_file("off.lst",
                                         "     0150 00           nop\r\n\t0151 00           nop\r\n"
                                         "     0152 C3 50 01     jp   0150\r\n");
  const std::string symbols =
      write_file("names.sym", "00:0150 Start\nLoose\n00:0152 1st\n00:0151 Start\n");
  const std::string symbol_file =
      error_report_text(diagnostic_text(DiagnosticId::kOneFieldLines, {"1", symbols, "2"}, 1)) +
      "\n\n" + error_report_text(diagnostic_text(DiagnosticId::kLeftOutNames, {"2", "3"}, 2));
  const std::string classic =
      error_report_text(diagnostic_text(DiagnosticId::kOffColumnRead, {"1", "2"}, 1));
  const std::string modern =
      error_report_text(diagnostic_text(DiagnosticId::kOffColumnLines, {"1", "2"}, 1));

  struct Case {
    std::size_t choice;
    std::size_t type;
    std::string after_symbols;
    std::string after_open;
    std::string after_save;
  };
  const Case cases[] = {
      {0, kAsmFiles, symbol_file, symbol_file + "\n\n" + classic, classic},
      {1, kModernAsmFiles, symbol_file + "\n\n" + modern, symbol_file + "\n\n" + modern,
       symbol_file + "\n\n" + modern},
  };
  const auto box = [this] {
    const std::size_t shown = front_end_.warnings.size();
    std::string text = shown == 1 ? front_end_.warnings[0].text : std::to_string(shown) + " boxes";
    if (shown == 1) {
      EXPECT_EQ(front_end_.warnings[0].caption, kErrorCaption);
    }
    front_end_.warnings.clear();
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kFormChoices[c.choice].caption);
    core_.choose_form(c.choice);
    open(listing);
    front_end_.warnings.clear();

    front_end_.symbol_answers.emplace_back(SymbolsAnswer{symbols, "1", true});
    core_.choose_symbols();
    EXPECT_EQ(box(), c.after_symbols);
    open(listing);
    EXPECT_EQ(box(), c.after_open);
    save(file("saved.asm"), c.type);
    EXPECT_EQ(box(), c.after_save);
    EXPECT_TRUE(front_end_.errors.empty());
  }
  // A symbol file not kept is forgotten for the next listing, and tells nothing then.
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{symbols});
  core_.choose_symbols();
  EXPECT_EQ(box(), symbol_file + "\n\n" + modern);
  open(listing);
  EXPECT_EQ(box(), modern);
  // A listing in its columns has none, nor has a symbol file whose names all apply.
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{write_file("good.sym", "00:0150 Start\n"), "1", true});
  core_.choose_symbols();
  EXPECT_EQ(box(), modern);
  open(write_file("example.lst", example::kListing));
  save(file("saved.asm"), kModernAsmFiles);
  EXPECT_TRUE(front_end_.warnings.empty());
}

}  // namespace
}  // namespace talvex::testing
