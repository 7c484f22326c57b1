// The Save command of the window core: the dialog, the file types, the file and the
// end markers.

#include <map>
#include <string>

#include "core_fixture.h"
#include "window_core/form_choice.h"
#include "errors/error_report.h"
#include "errors/messages.h"

namespace talvex::testing {
namespace {

using SaveCommandTest = WindowCoreTest;

TEST_F(SaveCommandTest, WritesEveryConvertedLineWithCrLfIntoANewFile) {
  open(write_file("example.lst", example::kListing));
  // The proposed name of a file that does not exist yet must be taken.
  save(file("1.asm"));

  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(output_lines(), with_end_markers(example::kOutput, 1));
  EXPECT_EQ(listing_lines(), example::kListingLines);
  EXPECT_TRUE(front_end_.errors.empty());
}

// The classic asm files first, the one the dialog opens with, then all files, then the
// asm files of today's assembler; "1.asm" proposed every time, whatever was chosen
// before.
TEST_F(SaveCommandTest, OffersTheThreeFileTypesClassicAsmFirstAndProposes1Asm) {
  save(file("first.asm"));
  save(file("second.asm"), kModernAsmFiles);

  ASSERT_EQ(front_end_.save_questions.size(), 2U);
  for (const FileQuestion& question : front_end_.save_questions) {
    EXPECT_EQ(question.proposed, "1.asm");
    std::vector<std::pair<std::string, std::string>> types;
    for (const FileType& type : question.file_types) types.emplace_back(type.text, type.pattern);
    EXPECT_EQ(types, (std::vector<std::pair<std::string, std::string>>{
                         {"asm files (*.asm)", "*.asm"},
                         {"all files (*)", "*"},
                         {"asm files for RGBDS 1.0 and later (*.asm)", "*.asm"}}));
  }
}

// The file type chosen in the dialog decides the form of the file, and chooses that form
// for the output list, so that it shows what was saved: made anew when the form changes,
// it gains its end marker either way. "all files" saves the form shown.
TEST_F(SaveCommandTest, WritesTheFormOfTheChosenFileTypeAndShowsIt) {
  struct Case {
    const char* name;
    std::size_t type;
    std::string_view bytes;
    SourceForm form;
    const Lines* shown;
    int end_markers;
  };
  // In this order, so that a form kept from the save before would show.
  const Case cases[] = {
      {"modern", kModernAsmFiles, example::kModernSourceFile, SourceForm::kModern,
       &example::kModernOutput, 1},
      {"all files after modern", kAllFiles, example::kModernSourceFile, SourceForm::kModern,
       &example::kModernOutput, 2},
      {"asm files", kAsmFiles, example::kSourceFile, SourceForm::kClassic, &example::kOutput, 1},
      {"all files after classic", kAllFiles, example::kSourceFile, SourceForm::kClassic,
       &example::kOutput, 2},
  };
  open(write_file("example.lst", example::kListing));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = file(c.name);

    save(name, c.type);

    EXPECT_EQ(read_file(name), c.bytes);
    EXPECT_EQ(output_lines(), with_end_markers(*c.shown, c.end_markers));
    EXPECT_EQ(core_.source_file_name(), name);
    EXPECT_EQ(core_.source_form(), c.form);
    EXPECT_EQ(kFormChoices[core_.form_choice()].form, c.form);
  }
  EXPECT_TRUE(front_end_.errors.empty());
}

TEST_F(SaveCommandTest, TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers) {
  open(write_file("example.lst", example::kListing));
  save(file("first.asm"));
  save(file("second.asm"));

  EXPECT_EQ(read_file(file("first.asm")), example::kSourceFile);
  EXPECT_EQ(read_file(file("second.asm")), example::kSourceFile);
  EXPECT_EQ(output_lines(), with_end_markers(example::kOutput, 2));
  // Each Save kept the lines there were: a front end keeps the selection.
  EXPECT_EQ(front_end_.output_display.changes,
            (std::vector{LinesChange::kReplaced, LinesChange::kKept, LinesChange::kKept}));
}

TEST_F(SaveCommandTest, ReplacesAnExistingFileWhole) {
  open(write_file("example.lst", example::kListing));
  const std::string target = write_file("old.asm", std::string(1000, 'x'));
  save(target);

  EXPECT_EQ(read_file(target), example::kSourceFile);
}

TEST_F(SaveCommandTest, CancelledChangesNothing) {
  const std::string listing = write_file("example.lst", example::kListing);
  open(listing);
  front_end_.output_display.changes.clear();
  front_end_.save_answers.emplace_back(std::nullopt);
  core_.save();

  EXPECT_EQ(output_lines(), example::kOutput);
  EXPECT_TRUE(front_end_.output_display.changes.empty());
  EXPECT_EQ(folder_.contents(),
            (std::map<std::string, std::string>{{"example.lst", std::string(example::kListing)}}));
  EXPECT_TRUE(front_end_.errors.empty());
}

// Also in the modern form: an empty listing has no targets to define.
TEST_F(SaveCommandTest, BeforeAnyOpenWritesAnEmptyFile) {
  int saves = 0;
  for (const std::size_t type : {kModernAsmFiles, kAllFiles}) {
    SCOPED_TRACE(type);
    const std::string name = file("empty" + std::to_string(saves) + ".asm");

    save(name, type);
    ++saves;

    EXPECT_EQ(folder_.contents().count("empty" + std::to_string(saves - 1) + ".asm"), 1U);
    EXPECT_EQ(read_file(name), "");
    EXPECT_EQ(output_lines(), with_end_markers({}, saves));
  }
  EXPECT_EQ(listing_lines(), Lines{});
}

// A file that cannot be created ends the command before the end marker: the output list
// is as it was, unchanged, and the error report gives the message, the file and why. A
// folder stands for a file that cannot be written, since the tests may run with the
// rights to write anywhere.
TEST_F(SaveCommandTest, FailureToCreateTheFileKeepsTheOutputListAndIsReported) {
  struct Case {
    std::string name;
    std::string text;
  };
  const Case cases[] = {
      {folder_name(), "File access denied: " + folder_name() + " (it is a folder)"},
      {file("no such folder/1.asm"), "Invalid filename: " + file("no such folder/1.asm") +
                                         " (the folder " + file("no such folder") +
                                         " does not exist)"},
  };
  open(write_file("example.lst", example::kListing));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_.errors.clear();
    front_end_.output_display.changes.clear();
    save(c.name);

    ASSERT_EQ(front_end_.errors.size(), 1U);
    EXPECT_EQ(front_end_.errors[0].caption, kErrorCaption);
    EXPECT_EQ(front_end_.errors[0].text, c.text);
    EXPECT_EQ(output_lines(), example::kOutput);
    EXPECT_TRUE(front_end_.output_display.changes.empty());
  }
  // After the report every command works again.
  save(file("1.asm"));
  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(folder_.contents(),
            (std::map<std::string, std::string>{{"1.asm", std::string(example::kSourceFile)},
                                                {"example.lst", std::string(example::kListing)}}));
}

}  // namespace
}  // namespace talvex::testing
