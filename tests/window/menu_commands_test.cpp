// The window's menu runs the window core's commands, and its lists show what the core
// holds: the behaviour of the commands is the core's to test (tests/window_core). Here,
// what the Qt window adds: the views, their selection and scroll place, and the items.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <utility>

#include "errors/error_report.h"
#include "errors/messages.h"
#include "line_list_view.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using MenuCommandsTest = WindowTest;

std::string nop_line(int address) {
  char line[40];
  std::snprintf(line, sizeof line, "     %04X 00           nop", static_cast<unsigned>(address));
  return line;
}

TEST_F(MenuCommandsTest, OpenAndSaveShowAndWriteWhatTheCoreMakes) {
  open(write_file("example.lst", example::kListing));
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);

  save(file("1.asm"));
  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
  EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 1));

  dialogs_.symbol_answers.emplace_back(SymbolsAnswer{write_file("bad.sym", "non sense\n")});
  form_.Symbols1->trigger();
  ASSERT_EQ(dialogs_.errors.size(), 1U);
  EXPECT_EQ(dialogs_.errors[0].text, "Malformed symbol file " + file("bad.sym") + ", line 1.");
  // The caption is the title of the program file that runs the tests.
  EXPECT_EQ(dialogs_.errors[0].caption, "talvex_window_tests");
}

// The symbol file's warnings, as talvex-convert writes them, come in the warnings box
// when Symbols... reads the file and when a listing is opened with it kept.
TEST_F(MenuCommandsTest, SymbolsAndOpenShowTheSymbolFilesWarnings) {
  const std::string listing = write_file("example.lst", example::kListing);
  open(listing);
  const std::string symbols = write_file("names.sym", "Loose\n00:0150 Start\n00:0151 Start\n");
  const std::string warned =
      error_report_text(diagnostic_text(DiagnosticId::kOneFieldLines, {"1", symbols, "1"}, 1)) +
      "\n\n" + error_report_text(diagnostic_text(DiagnosticId::kLeftOutNames, {"1", "3"}, 1));
  dialogs_.symbol_answers.emplace_back(SymbolsAnswer{symbols, "1", true});
  form_.Symbols1->trigger();
  ASSERT_EQ(dialogs_.warnings.size(), 1U);
  EXPECT_EQ(dialogs_.warnings[0].text, warned);
  open(listing);
  ASSERT_EQ(dialogs_.warnings.size(), 2U);
  EXPECT_EQ(dialogs_.warnings[1].text, warned);
  EXPECT_EQ(dialogs_.warnings[1].caption, "talvex_window_tests");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Save as project... asks the folder and writes the project of the listing open there.
TEST_F(MenuCommandsTest, SaveAsProjectWritesTheProjectIntoTheFolderChosen) {
  open(write_file("example.lst", example::kListing));
  const std::string folder = file("project");
  dialogs_.project_answers.emplace_back(ProjectAnswer{folder, {}, false});
  form_.SaveProject1->trigger();
  EXPECT_TRUE(dialogs_.errors.empty());
  ASSERT_EQ(dialogs_.project_questions.size(), 1U);
  EXPECT_FALSE(read_file(folder + "/bank_000.asm").empty());
  EXPECT_NE(read_file(folder + "/Makefile").find("example.gb"), std::string::npos);
}

// The Form items choose what the output list shows, one checked at a time, and follow a
// Save whose file type chose another form.
TEST_F(MenuCommandsTest, TheFormItemsChooseTheFormShownAndFollowSave) {
  open(write_file("example.lst", example::kListing));
  const auto checked = [this] {
    std::vector<bool> items;
    for (const QAction* item : form_.FormItems) items.push_back(item->isChecked());
    return items;
  };
  ASSERT_EQ(form_.FormItems.size(), 3);
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));

  form_.FormItems[1]->trigger();
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kModernOutput);

  save(file("1.asm"), 0);  // the classic file type
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 1));
  EXPECT_EQ(read_file(file("1.asm")), example::kSourceFile);
}

// A listing dropped on the window, or named on the command line (relative to the
// current folder), opens without the dialog; of the URLs of a drop, the first that is a
// local file.
TEST_F(MenuCommandsTest, ADroppedOrNamedListingOpensWithoutTheDialog) {
  const std::string listing = write_file("example.lst", example::kListing);
  const std::vector<std::pair<std::string, std::function<void()>>> ways = {
      {"dropped",
       [this, &listing] {
         QMimeData data;
         data.setUrls({QUrl(QStringLiteral("https://example.org/a.lst")),
                       QUrl::fromLocalFile(QString::fromStdString(listing))});
         // Qt gives a drop to the widget that took the drag as it entered.
         QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
         QApplication::sendEvent(&form_, &enter);
         EXPECT_TRUE(enter.isAccepted());
         QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&form_, &drop);
         EXPECT_TRUE(drop.isAccepted());
       }},
      {"named",
       [this] {
         const QString before = QDir::currentPath();
         ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_.path().string())));
         form_.open_named(QStringLiteral("example.lst"));
         QDir::setCurrent(before);
       }},
  };
  for (const auto& [way, open_it] : ways) {
    SCOPED_TRACE(way);
    form_.core().open_file(write_file("other.lst", "     0150 00           nop\r\n"));
    open_it();
    EXPECT_TRUE(dialogs_.open_questions.empty());
    EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
    EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  }
}

// A drop that holds no local file is refused and opens nothing.
TEST_F(MenuCommandsTest, ADropOfNoLocalFileIsRefused) {
  open(write_file("example.lst", example::kListing));
  QMimeData data;
  data.setText(QStringLiteral("     0150 00           nop"));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
}

// The lines stay bytes; only the view turns them into characters.
TEST_F(MenuCommandsTest, ShowsEachByteAsOneWindows1251Character) {
  open(write_file("cyrillic.lst", "\xC0\xE1\xFF\r\n     0153 AF           xor  a\r\n"));

  const QAbstractItemModel& model = *form_.ListBox1->model();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString::fromUtf16(u"\u0410\u0431\u044F"));
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "     0153 AF           xor  a");
}

// Wherever the lists were scrolled to, a listing opened shows both from their first
// line; an Open that fails leaves them where they were. The listing is many pages long,
// so that no list falls back to its top for want of lines.
TEST_F(MenuCommandsTest, AListingOpenedShowsBothListsFromTheirFirstLine) {
  std::string listing;
  for (int i = 0; i < 2000; ++i) listing += nop_line(0x0150 + i) + "\r\n";
  const std::string name = write_file("long.lst", listing);
  open(name);
  const auto tops = [this] {
    return std::pair{form_.ListBox1->verticalScrollBar()->value(),
                     form_.ListBox2->verticalScrollBar()->value()};
  };
  form_.ListBox1->scrollToBottom();
  form_.ListBox2->scrollToBottom();
  const auto bottoms = tops();
  ASSERT_GT(bottoms.first, 1000);
  ASSERT_GT(bottoms.second, 1000);

  open(file("missing.lst"));
  ASSERT_EQ(dialogs_.errors.size(), 1U);
  EXPECT_EQ(tops(), bottoms) << "a failed Open kept the lists where they were";

  open(name);
  EXPECT_EQ(tops(), (std::pair{0, 0}));
  EXPECT_EQ(shown_lines(*form_.ListBox1).front(), nop_line(0x0150));
  EXPECT_EQ(shown_lines(*form_.ListBox2).front(), " nop");
}

// A command that fails or is cancelled leaves the line the user picked in each list
// picked, and the lists where they were scrolled; so does a Save, which only adds a
// line at the end. Another listing starts with nothing picked.
TEST_F(MenuCommandsTest, AFailedOrCancelledCommandKeepsTheSelectionInBothLists) {
  std::string listing;
  for (int i = 0; i < 200; ++i) listing += nop_line(0x0150 + i) + "\r\n";
  const std::string name = write_file("long.lst", listing);
  open(name);
  const auto pick = [](LineListView& list, int row) {
    list.setCurrentIndex(list.model()->index(row, 0));
    list.scrollTo(list.currentIndex());
  };
  const auto picked = [](const LineListView& list) {
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    return std::pair{list.currentIndex().row(), rows.isEmpty() ? -1 : rows.front().row()};
  };
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"Open failed", [&] { open(file("missing.lst")); }},
      {"Open cancelled",
       [&] {
         dialogs_.open_answers.emplace_back(std::nullopt);
         form_.d1->trigger();
       }},
      {"Save failed", [&] { save(file("no such folder/1.asm")); }},
      {"Save cancelled",
       [&] {
         dialogs_.save_answers.emplace_back(std::nullopt);
         form_.Save1->trigger();
       }},
      {"Save", [&] { save(file("1.asm")); }},
      {"Symbols failed",
       [&] {
         dialogs_.symbol_answers.emplace_back(SymbolsAnswer{file("missing.sym")});
         form_.Symbols1->trigger();
       }},
  };
  // The first and the last row too, where an index one off would show. -1 is the last.
  struct Rows {
    const char* name;
    int listing;
    int output;
  };
  const auto row_of = [](const LineListView& list, int row) {
    return row >= 0 ? row : list.model()->rowCount() - 1;
  };
  for (const Rows& rows : {Rows{"first rows", 0, 0}, Rows{"middle rows", 150, 120},
                           Rows{"last rows", -1, -1}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + rows.name);
      // Afresh, without the end marker of an earlier Save, which a cancelled Open drops.
      open(name);
      const int row1 = row_of(*form_.ListBox1, rows.listing);
      const int row2 = row_of(*form_.ListBox2, rows.output);
      pick(*form_.ListBox1, row1);
      pick(*form_.ListBox2, row2);
      const int top1 = form_.ListBox1->verticalScrollBar()->value();
      const int top2 = form_.ListBox2->verticalScrollBar()->value();
      ASSERT_EQ(top1 > 0, row1 > 0);

      c.command();

      EXPECT_EQ(picked(*form_.ListBox1), (std::pair{row1, row1}));
      EXPECT_EQ(picked(*form_.ListBox2), (std::pair{row2, row2}));
      EXPECT_EQ(form_.ListBox1->verticalScrollBar()->value(), top1);
      EXPECT_EQ(form_.ListBox2->verticalScrollBar()->value(), top2);
    }
  }
  // A run of rows picked with Shift stays picked whole.
  pick(*form_.ListBox2, 120);
  form_.ListBox2->selectionModel()->select(
      QItemSelection(form_.ListBox2->model()->index(120, 0),
                     form_.ListBox2->model()->index(130, 0)),
      QItemSelectionModel::ClearAndSelect);
  save(file("2.asm"));
  EXPECT_EQ(form_.ListBox2->selectionModel()->selectedRows().size(), 11);
  EXPECT_TRUE(form_.ListBox2->selectionModel()->isRowSelected(130, {}));
  open(name);
  EXPECT_EQ(picked(*form_.ListBox1), (std::pair{-1, -1}));
  EXPECT_EQ(picked(*form_.ListBox2), (std::pair{-1, -1}));
}

}  // namespace
}  // namespace talvex::testing
