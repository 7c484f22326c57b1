// File, Symbols…: the symbol file whose names the modern Save uses, or none.

#include "core_fixture.h"
#include "errors/error_report.h"
#include "errors/messages.h"

namespace talvex::testing {
namespace {

using SymbolsCommandTest = WindowCoreTest;


TEST_F(SymbolsCommandTest, TheModernSaveUsesTheNamesOfTheSymbolFileChosen) {
  const std::string named = read_file(example_file("sample.named.rgbds.asm"));
  const std::string unnamed = read_file(example_file("sample.rgbds.asm"));
  const std::string classic = read_file(example_file("sample.asm"));
  ASSERT_FALSE(named.empty());
  ASSERT_NE(named, unnamed);
  open(example_file("sample.lst"));

  front_end_.symbol_answers.emplace_back(SymbolsAnswer{example_file("sample.sym")});
  core_.choose_symbols();
  ASSERT_TRUE(front_end_.errors.empty());
  EXPECT_EQ(core_.symbol_file_name(), example_file("sample.sym"));
  save(file("named.asm"), kModernAsmFiles);
  save(file("classic.asm"), kAsmFiles);  // the classic form has no names to take

  front_end_.symbol_answers.emplace_back(SymbolsAnswer{});  // "No symbol file"
  core_.choose_symbols();
  EXPECT_EQ(core_.symbol_file_name(), "");
  save(file("unnamed.asm"), kModernAsmFiles);

  EXPECT_EQ(read_file(file("named.asm")), named);
  EXPECT_EQ(read_file(file("classic.asm")), classic);
  EXPECT_EQ(read_file(file("unnamed.asm")), unnamed);
  EXPECT_TRUE(front_end_.errors.empty());
  // The dialog proposes the file in use, and offers symbol files first.
  ASSERT_EQ(front_end_.symbol_questions.size(), 2U);
  EXPECT_EQ(front_end_.symbol_questions[0].file.proposed, "");
  EXPECT_EQ(front_end_.symbol_questions[1].file.proposed, example_file("sample.sym"));
  ASSERT_FALSE(front_end_.symbol_questions[0].file.file_types.empty());
  EXPECT_EQ(front_end_.symbol_questions[0].file.file_types[0].pattern, "*.sym");
}

// A symbol file that cannot be used is reported, and the one chosen before stays in
// use; so does it when the dialog is cancelled. No list changes.
TEST_F(SymbolsCommandTest, AMalformedOrMissingFileOrACancelChangesNothing) {
  open(example_file("sample.lst"));
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{example_file("sample.sym")});
  core_.choose_symbols();
  ASSERT_TRUE(front_end_.errors.empty());
  const Lines listing = listing_lines();
  front_end_.listing_display.changes.clear();
  front_end_.output_display.changes.clear();

  struct Case {
    const char* name;
    std::optional<SymbolsAnswer> answer;
    std::string error;  // empty: none
  };
  const std::string malformed = write_file("bad.sym", "00:0150 Start\n00-0150 Next\n");
  const Case cases[] = {
      {"malformed", SymbolsAnswer{malformed}, "Malformed symbol file " + malformed + ", line 2."},
      {"missing", SymbolsAnswer{file("missing.sym")},
       "Cannot open file " + file("missing.sym") + " (there is no such file)"},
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
  // The modern Saves showed the modern form, named, and appended their end markers.
  EXPECT_EQ(output_lines(),
            with_end_markers(source_lines(read_file(example_file("sample.named.rgbds.asm"))), 3));
  EXPECT_TRUE(front_end_.listing_display.changes.empty());
}

// The bank typed in the dialog places and names the code at $4000-$7FFF, as --bank
// does; one that is none is reported and changes nothing.
TEST_F(SymbolsCommandTest, TheBankChosenPlacesAndNamesTheCodeAt4000) {
  const std::string listing =
      write_file("bank.lst", "     4000 C3 00 40     jp   4000\r\n");
  const std::string symbols = write_file("bank.sym", "01:4000 InBankOne\n02:4000 InBankTwo\n");
  open(listing);
  core_.choose_form(1);
  struct Case {
    const char* bank;
    const char* shown;  // a part of the modern source
    const char* name;
  };
  for (const Case& c : {Case{"2", "ROMX[$4000], BANK[2]", "InBankTwo"},
                        Case{"1", "ROMX[$4000], BANK[1]", "InBankOne"},
                        Case{"5,2", "ROMX[$4000], BANK[5]", nullptr}}) {
    SCOPED_TRACE(c.bank);
    front_end_.symbol_answers.emplace_back(SymbolsAnswer{symbols, c.bank, false});
    core_.choose_symbols();
    ASSERT_TRUE(front_end_.errors.empty());
    EXPECT_EQ(core_.bank_text(), c.bank);
    save(file("bank.asm"), kModernAsmFiles);
    const std::string source = read_file(file("bank.asm"));
    EXPECT_NE(source.find(c.shown), std::string::npos) << source;
    if (c.name != nullptr) {
      EXPECT_NE(source.find(c.name), std::string::npos) << source;
    }
  }
  for (const char* bad : {"x", "512", "0,3", ""}) {
    SCOPED_TRACE(bad);
    front_end_.errors.clear();
    front_end_.symbol_answers.emplace_back(SymbolsAnswer{"", bad, false});
    core_.choose_symbols();
    ASSERT_EQ(front_end_.errors.size(), 1U);
    EXPECT_EQ(front_end_.errors[0].text,
              error_report_text(diagnostic_text(DiagnosticId::kNotARomBank, {bad})));
    EXPECT_EQ(core_.bank_text(), "5,2");
    EXPECT_EQ(core_.symbol_file_name(), symbols);
  }
}

// The dialog shows the listing and the symbol file in use, the bank and the check box;
// opening another listing forgets the file and the bank unless they are kept.
TEST_F(SymbolsCommandTest, AnotherListingForgetsTheSymbolFileUnlessKept) {
  const std::string first = write_file("first.lst", example::kListing);
  const std::string second = write_file("second.lst", example::kListing);
  const std::string symbols = example_file("sample.sym");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    open(first);
    front_end_.symbol_answers.emplace_back(SymbolsAnswer{symbols, "3", keep});
    core_.choose_symbols();
    ASSERT_TRUE(front_end_.errors.empty());

    front_end_.symbol_answers.emplace_back(std::nullopt);
    core_.choose_symbols();
    const SymbolsQuestion& asked = front_end_.symbol_questions.back();
    EXPECT_EQ(asked.file.proposed, symbols);
    EXPECT_EQ(asked.listing, first);
    EXPECT_EQ(asked.bank, "3");
    EXPECT_EQ(asked.keep, keep);

    open(second);
    EXPECT_EQ(core_.symbol_file_name(), keep ? symbols : "");
    EXPECT_EQ(core_.bank_text(), keep ? "3" : "1");
    EXPECT_EQ(core_.keeps_symbols(), keep);
    // A failed Open shows no other listing: nothing is forgotten.
    open(file("missing.lst"));
    EXPECT_EQ(core_.symbol_file_name(), keep ? symbols : "");
    front_end_.errors.clear();
  }
}

}  // namespace
}  // namespace talvex::testing
