// The Save command through the window's menu: the dialog, the file and the end markers.

#include <QDir>
#include <QFileInfo>

#include "line_list_view.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using SaveCommandTest = WindowTest;
using Lines = std::vector<std::string>;

// The output list after the example was opened and saved `saves` times.
Lines saved_output(int saves) {
  Lines output = example::kOutput;
  for (int i = 0; i < saves; ++i) output.emplace_back("end");
  return output;
}

TEST_F(SaveCommandTest, WritesEveryConvertedLineWithCrLfIntoANewFile) {
  open(write_file("example.lst", example::kListing));
  // The proposed name of a file that does not exist yet must be taken.
  save(file("1.asm"));

  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(lines_of(form_.lists().output), saved_output(1));
  EXPECT_EQ(form_.ListBox2->model()->rowCount(), 7);
  ASSERT_EQ(dialogs_.save_questions.size(), 1U);
  EXPECT_EQ(dialogs_.save_questions[0].proposed, "1.asm");
  EXPECT_EQ(dialogs_.save_questions[0].filters,
            (QStringList{"asm files (*.asm)", "all files (*)"}));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(SaveCommandTest, TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers) {
  open(write_file("example.lst", example::kListing));
  save(file("first.asm"));
  save(file("second.asm"));

  EXPECT_EQ(read_file(file("first.asm")), example::kSourceFile);
  EXPECT_EQ(read_file(file("second.asm")), example::kSourceFile);
  EXPECT_EQ(lines_of(form_.lists().output), saved_output(2));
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

  EXPECT_EQ(lines_of(form_.lists().output), example::kOutput);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"example.lst"});
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(SaveCommandTest, BeforeAnyOpenWritesAnEmptyFile) {
  save(file("empty.asm"));

  EXPECT_TRUE(QFileInfo::exists(file("empty.asm")));
  EXPECT_EQ(read_file(file("empty.asm")), "");
  EXPECT_EQ(lines_of(form_.lists().output), Lines{"end"});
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
    EXPECT_EQ(lines_of(form_.lists().output), example::kOutput);
  }
  // After the report every command works again.
  save(file("1.asm"));
  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
}

}  // namespace
}  // namespace talvex::testing
