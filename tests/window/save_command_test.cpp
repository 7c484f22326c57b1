// The Save command through the window's menu: the dialog, the file types, the file and
// the end markers.

#include <QDir>
#include <QFileInfo>

#include "file_dialogs.h"
#include "line_list_view.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using SaveCommandTest = WindowTest;

TEST_F(SaveCommandTest, WritesEveryConvertedLineWithCrLfIntoANewFile) {
  open(write_file("example.lst", example::kListing));
  // The proposed name of a file that does not exist yet must be taken.
  save(file("1.asm"));

  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 1));
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The classic asm files first, the one the dialog opens with, then all files, then the
// asm files of today's assembler.
TEST_F(SaveCommandTest, OffersTheThreeFileTypesClassicAsmFirst) {
  save(file("1.asm"));

  ASSERT_EQ(dialogs_.save_questions.size(), 1U);
  EXPECT_EQ(dialogs_.save_questions[0].proposed, "1.asm");
  EXPECT_EQ(dialogs_.save_questions[0].filters,
            (QStringList{"asm files (*.asm)", "all files (*)",
                         "asm files for RGBDS 1.0 and later (*.asm)"}));
}

// The file type chosen in the dialog decides the form of that one file; the output list
// shows the classic source whatever was saved, and gains its end marker either way.
TEST_F(SaveCommandTest, WritesTheFormOfTheChosenFileType) {
  struct Case {
    const char* name;
    QString filter;
    std::string_view bytes;
  };
  // In this order, so that a form kept from the save before would show.
  const Case cases[] = {
      {"modern", "asm files for RGBDS 1.0 and later (*.asm)", example::kModernSourceFile},
      {"type unchanged", "", example::kSourceFile},
      {"modern again", "asm files for RGBDS 1.0 and later (*.asm)", example::kModernSourceFile},
      {"asm files", "asm files (*.asm)", example::kSourceFile},
      {"modern once more", "asm files for RGBDS 1.0 and later (*.asm)", example::kModernSourceFile},
      {"all files", "all files (*)", example::kSourceFile},
  };
  open(write_file("example.lst", example::kListing));
  int saves = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = file(QString::fromLatin1(c.name));

    save(name, c.filter);
    ++saves;

    EXPECT_EQ(read_file(name), c.bytes);
    EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, saves));
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(SaveCommandTest, TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers) {
  open(write_file("example.lst", example::kListing));
  save(file("first.asm"));
  save(file("second.asm"));

  EXPECT_EQ(read_file(file("first.asm")), example::kSourceFile);
  EXPECT_EQ(read_file(file("second.asm")), example::kSourceFile);
  EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 2));
  // "1.asm" is proposed every time, whatever was chosen before.
  ASSERT_EQ(dialogs_.save_questions.size(), 2U);
  EXPECT_EQ(dialogs_.save_questions[1].proposed, "1.asm");
}

TEST_F(SaveCommandTest, ReplacesAnExistingFileWhole) {
  open(write_file("example.lst", example::kListing));
  const QString target = write_file("old.asm", std::string(1000, 'x'));
  save(target);

  EXPECT_EQ(read_file(target), example::kSourceFile);
}

TEST_F(SaveCommandTest, CancelledChangesNothing) {
  open(write_file("example.lst", example::kListing));
  dialogs_.save_answers.emplace_back(std::nullopt);
  form_.Save1->trigger();

  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"example.lst"});
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Also in the modern form: an empty listing has no targets to define.
TEST_F(SaveCommandTest, BeforeAnyOpenWritesAnEmptyFile) {
  int saves = 0;
  for (const QString& filter : SaveDialog::kFilters) {
    SCOPED_TRACE(filter.toStdString());
    const QString name = file(QStringLiteral("empty%1.asm").arg(saves));

    save(name, filter);
    ++saves;

    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(read_file(name), "");
    EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers({}, saves));
  }
  EXPECT_EQ(shown_lines(*form_.ListBox1), Lines{});
}

// A file that cannot be created ends the command before the end marker: the output list
// is as it was, and the error report names the cause. A folder stands for a file that
// cannot be written, since the tests may run with the rights to write anywhere.
TEST_F(SaveCommandTest, FailureToCreateTheFileKeepsTheOutputListAndIsReported) {
  struct Case {
    QString name;
    QString text;
  };
  const Case cases[] = {
      {folder_.path(), "File access denied."},
      {file("no such folder/1.asm"), "Invalid filename."},
  };
  open(write_file("example.lst", example::kListing));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    dialogs_.errors.clear();
    save(c.name);

    ASSERT_EQ(dialogs_.errors.size(), 1U);
    EXPECT_EQ(dialogs_.errors[0].caption, "talvex_window_tests");
    EXPECT_EQ(dialogs_.errors[0].text, c.text);
    EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  }
  // After the report every command works again.
  save(file("1.asm"));
  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"1.asm", "example.lst"}));
}

}  // namespace
}  // namespace talvex::testing
