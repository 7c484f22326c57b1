// The Open command through the window's menu: load, convert, and the error report.

#include <sys/stat.h>

#include <QAbstractItemModel>
#include <QFile>
#include <chrono>

#include "line_list_view.h"
#include "support/watchdog.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using OpenCommandTest = WindowTest;
using Lines = std::vector<std::string>;

// What the shown list draws, line by line.
Lines shown_lines(const QAbstractItemView& view) {
  Lines lines;
  const QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    lines.push_back(model.data(model.index(row, 0)).toString().toStdString());
  }
  return lines;
}

TEST_F(OpenCommandTest, LoadsTheListingAndConvertsItIntoAllFourLists) {
  open(write_file("example.lst", example::kListing));

  const LineLists& lists = form_.lists();
  EXPECT_EQ(lines_of(lists.source), example::kSource);
  EXPECT_EQ(lines_of(lists.intermediate), example::kIntermediate);
  EXPECT_EQ(lines_of(lists.targets), example::kTargets);
  EXPECT_EQ(lines_of(lists.output), example::kOutput);
  EXPECT_EQ(&form_.ListBox3, &lists.targets);
  EXPECT_EQ(&form_.ListBox4, &lists.intermediate);
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kSource);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OpenCommandTest, CancelledAtStartConvertsTheEmptySourceList) {
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();

  const LineLists& lists = form_.lists();
  EXPECT_EQ(lines_of(lists.source), Lines{"end"});
  EXPECT_EQ(lines_of(lists.intermediate), Lines{"end"});
  EXPECT_EQ(lines_of(lists.targets), Lines{"end"});
  EXPECT_EQ(lines_of(lists.output), Lines{});
  EXPECT_EQ(shown_lines(*form_.ListBox1), Lines{"end"});
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OpenCommandTest, CancelledAfterALoadAddsAnEndMarkerAndGivesTheSameOutput) {
  open(write_file("example.lst", example::kListing));
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();

  Lines source = example::kSource;
  source.emplace_back("end");
  EXPECT_EQ(lines_of(form_.lists().source), source);
  EXPECT_EQ(lines_of(form_.lists().output), example::kOutput);
  EXPECT_EQ(shown_lines(*form_.ListBox1), source);
}

TEST_F(OpenCommandTest, ProposesTheLastConfirmedNameAgain) {
  const QString first = write_file("first.lst", example::kListing);
  const QString missing = file("missing.lst");
  open(first);
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();
  open(missing);  // fails to load, but the user did confirm the name
  open(first);

  EXPECT_EQ(dialogs_.open_proposals, (std::vector<QString>{"", first, first, missing}));
}

// A name that cannot be opened ends the command before the run: every list keeps its
// lines, and the next command works as usual. Only a regular file is read: a pipe with
// no writer or a device that never ends would keep the window waiting.
TEST_F(OpenCommandTest, FailureKeepsTheListsAndIsReported) {
  const QString listing = write_file("example.lst", example::kListing);
  const QString pipe = file("pipe.lst");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const Watchdog watchdog("Open of a file that is not a regular one", std::chrono::seconds(20));
  for (const QString& name : {file("missing.lst"), folder_.path(), pipe, QString("/dev/zero")}) {
    SCOPED_TRACE(name.toStdString());
    open(listing);
    dialogs_.errors.clear();
    // A Save leaves an end marker in the output list that a run would have removed.
    save(file("saved.asm"));
    Lines output = example::kOutput;
    output.emplace_back("end");

    open(name);

    ASSERT_EQ(dialogs_.errors.size(), 1U);
    // The caption is the title of the program file that runs the tests.
    EXPECT_EQ(dialogs_.errors[0].caption, "talvex_window_tests");
    EXPECT_EQ(dialogs_.errors[0].text, "Cannot open file " + name + ".");
    const LineLists& lists = form_.lists();
    EXPECT_EQ(lines_of(lists.source), example::kSource);
    EXPECT_EQ(lines_of(lists.intermediate), example::kIntermediate);
    EXPECT_EQ(lines_of(lists.targets), example::kTargets);
    EXPECT_EQ(lines_of(lists.output), output);
    EXPECT_EQ(shown_lines(*form_.ListBox2), output);
  }
  open(listing);
  EXPECT_EQ(lines_of(form_.lists().output), example::kOutput);
}

// The lines stay bytes; only the view turns them into characters.
TEST_F(OpenCommandTest, ShowsEachByteAsOneWindows1251Character) {
  open(write_file("cyrillic.lst", "\xC0\xE1\xFF\r\n     0153 AF           xor  a\r\n"));

  EXPECT_EQ(form_.lists().source.at(0), "\xC0\xE1\xFF");
  const QAbstractItemModel& model = *form_.ListBox1->model();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString::fromUtf16(u"\u0410\u0431\u044F"));
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "     0153 AF           xor  a");
}

}  // namespace
}  // namespace talvex::testing
