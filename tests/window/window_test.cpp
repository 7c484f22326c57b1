// The window itself: its settings, its menu, About and Exit.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "line_list_view.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using MainWindowTest = WindowTest;

// The characters of a listing line that do not take the room of a blank in `font`: the
// printable ones of ASCII and the Cyrillic letters that Windows-1251 bytes show as. Any
// of them would put the columns of a listing out of line.
QString characters_wider_or_narrower_than_a_blank(const QFont& font) {
  const QFontMetrics metrics(font);
  const int blank = metrics.horizontalAdvance(u' ');
  QString odd;
  const auto check = [&](char16_t first, char16_t last) {
    for (char16_t c = first; c <= last; ++c) {
      if (metrics.horizontalAdvance(QChar(c)) != blank) odd += QChar(c);
    }
  };
  check(u'!', u'~');
  check(u'\u0410', u'\u044F');  // А to я
  return odd;
}

TEST_F(MainWindowTest, HasItsCaptionPlaceAndFixedClientArea) {
  form_.show();
  EXPECT_EQ(form_.windowTitle(), "Talvex v1.0");
  // The place is in the screen's own pixels, unscaled at any scale (the tests run at a
  // scale of 2 too): within the half pixel that a scaled position rounds to.
  const qreal scale = form_.devicePixelRatioF();
  const QPointF place = QPointF(form_.pos()) * scale;
  EXPECT_LT(std::abs(place.x() - 240), scale) << place.x() << " at a scale of " << scale;
  EXPECT_LT(std::abs(place.y() - 193), scale) << place.y() << " at a scale of " << scale;
  // The client area lies below the menu bar, and the window is no bigger than both.
  const QWidget& client = *form_.centralWidget();
  EXPECT_EQ(client.size(), QSize(431, 212));
  EXPECT_EQ(client.y(), form_.MainMenu1->height());
  EXPECT_EQ(form_.size(), QSize(431, 212 + form_.MainMenu1->height()));
  EXPECT_EQ(form_.minimumSize(), form_.maximumSize());
  const Qt::WindowFlags flags = form_.windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MainWindowTest, PlacesItsLabelsAndListsInTheClientArea) {
  EXPECT_EQ(form_.Label1->text(), "Source:");
  EXPECT_EQ(form_.Label1->pos(), QPoint(8, 0));
  EXPECT_EQ(form_.Label2->text(), "new source");
  EXPECT_EQ(form_.Label2->pos(), QPoint(8, 104));
  for (const QLabel* label : {form_.Label1, form_.Label2}) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(label->parentWidget(), form_.centralWidget());
    EXPECT_GE(label->width(), label->sizeHint().width());  // the caption is never cut
    EXPECT_EQ(label->height(), 16);
  }
  for (const talvex::LineListView* list : {form_.ListBox1, form_.ListBox2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_EQ(list->parentWidget(), form_.centralWidget());
    // A list box: a frame around its lines, and no headers.
    EXPECT_TRUE(list->findChildren<QHeaderView*>().isEmpty());
    EXPECT_EQ(list->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(characters_wider_or_narrower_than_a_blank(list->font()).toStdString(), "");
    EXPECT_EQ(list->model()->rowCount(), 0);
  }
  EXPECT_EQ(form_.ListBox1->geometry(), QRect(8, 16, 417, 84));
  EXPECT_EQ(form_.ListBox2->geometry(), QRect(8, 120, 417, 84));
}

// Every line is one line of the list font high, the first at the top, as wide as the list.
TEST_F(MainWindowTest, ShowsEveryLineOneLineOfItsFontHigh) {
  open(write_file("example.lst", example::kListing));
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  for (const talvex::LineListView* list : {form_.ListBox1, form_.ListBox2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    const int height = QFontMetrics(list->font()).height();
    const QAbstractItemModel& model = *list->model();
    ASSERT_GT(model.rowCount(), 0);
    for (int row = 0; row < model.rowCount(); ++row) {
      EXPECT_EQ(list->visualRect(model.index(row, 0)),
                QRect(0, row * height, list->viewport()->width(), height))
          << "row " << row;
    }
  }
}

// The user picks a line in either list, with the mouse or the keys; that changes no
// line, no other list and shows no box.
TEST_F(MainWindowTest, SelectingALineDoesNothingElse) {
  open(write_file("example.lst", example::kListing));
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  const auto selected_rows = [](const talvex::LineListView& list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes()) {
      rows.push_back(index.row());
    }
    return rows;
  };
  struct Case {
    const char* name;
    talvex::LineListView* list;
    talvex::LineListView* other;
    std::function<void(talvex::LineListView&)> pick;
    int row;
  };
  const auto click_row = [](int row) {
    return [row](talvex::LineListView& list) {
      const QRect place = list.visualRect(list.model()->index(row, 0));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    };
  };
  const auto press = [](Qt::Key key) {
    return [key](talvex::LineListView& list) { QTest::keyClick(&list, key); };
  };
  const Case cases[] = {
      {"click in the source", form_.ListBox1, form_.ListBox2, click_row(2), 2},
      {"down in the source", form_.ListBox1, form_.ListBox2, press(Qt::Key_Down), 3},
      {"click in the output", form_.ListBox2, form_.ListBox1, click_row(1), 1},
      {"end in the output", form_.ListBox2, form_.ListBox1, press(Qt::Key_End), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> other_selected = selected_rows(*c.other);
    const int other_top = c.other->verticalScrollBar()->value();

    c.pick(*c.list);

    EXPECT_EQ(c.list->currentIndex().row(), c.row);
    EXPECT_EQ(selected_rows(*c.list), std::vector<int>{c.row});
    EXPECT_EQ(selected_rows(*c.other), other_selected);
    EXPECT_EQ(c.other->verticalScrollBar()->value(), other_top);
  }
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  EXPECT_EQ(dialogs_.abouts_shown, 0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(MainWindowTest, MenusHaveTheirCaptionsWithNoAccessKeysOrShortcuts) {
  const auto captions = [](const QWidget& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
  };
  EXPECT_EQ(captions(*form_.MainMenu1), (QStringList{"File", "Help"}));
  EXPECT_EQ(captions(*form_.File1),
            (QStringList{"Open", "Save", "Save as project...",
                         QString::fromUtf16(u"Symbols\u2026"), "Form", "-", "Exit"}));
  EXPECT_EQ(captions(*form_.Form1),
            (QStringList{"Classic", "Modern, listed", "Modern, traced"}));
  EXPECT_EQ(captions(*form_.Help1), QStringList{"About"});
  EXPECT_EQ(form_.File1->actions(),
            (QList<QAction*>{form_.d1, form_.Save1, form_.SaveProject1, form_.Symbols1,
                             form_.Form1->menuAction(),
                             form_.N1, form_.Exit1}));
  EXPECT_EQ(form_.Help1->actions(), QList<QAction*>{form_.About1});
  for (const QAction* item : form_.findChildren<QAction*>()) {
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_TRUE(item->shortcuts().isEmpty());
    EXPECT_FALSE(item->text().contains(u'&'));
    EXPECT_TRUE(item->isEnabled());
  }
}

TEST_F(MainWindowTest, AboutShowsItsBoxAndLeavesTheListsAlone) {
  open(write_file("example.lst", example::kListing));
  form_.About1->trigger();

  EXPECT_EQ(dialogs_.abouts_shown, 1);
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(MainWindowTest, ExitClosesTheWindowWithoutAQuestion) {
  open(write_file("example.lst", example::kListing));  // unsaved source in the output list
  form_.show();
  form_.Exit1->trigger();

  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(dialogs_.abouts_shown, 0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Open and Save show the busy cursor while they change the lists, and neither while a
// dialog or the error report waits for the user (the fixture checks those) nor after
// they end, also when they fail.
TEST_F(MainWindowTest, OpenAndSaveShowTheBusyCursorWhileTheyWork) {
  // The cursor at every change of a shown list: the lists change only while the command
  // works.
  std::vector<Qt::CursorShape> cursors_at_changes;
  const auto note_cursor = [&cursors_at_changes] {
    const QCursor* cursor = QApplication::overrideCursor();
    cursors_at_changes.push_back(cursor == nullptr ? Qt::ArrowCursor : cursor->shape());
  };
  for (const talvex::LineListView* list : {form_.ListBox1, form_.ListBox2}) {
    QObject::connect(list->model(), &QAbstractItemModel::modelAboutToBeReset, note_cursor);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, note_cursor);
  }
  const std::string listing = write_file("example.lst", example::kListing);
  constexpr std::size_t kModern = 2;

  struct Case {
    const char* name;
    std::function<void()> command;
    bool works;  // changes a list
    std::size_t errors;
  };
  const Case cases[] = {
      {"Open", [&] { open(listing); }, true, 0},
      {"Open cancelled",
       [&] {
         dialogs_.open_answers.emplace_back(std::nullopt);
         form_.d1->trigger();
       },
       true, 0},
      {"Open failed", [&] { open(file("missing.lst")); }, false, 1},
      {"Save", [&] { save(file("1.asm")); }, true, 0},
      {"Save modern", [&] { save(file("2.asm"), kModern); }, true, 0},
      {"Save failed", [&] { save(file("no such folder/1.asm"), kModern); }, false, 1},
      {"Save cancelled",
       [&] {
         dialogs_.save_answers.emplace_back(std::nullopt);
         form_.Save1->trigger();
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cursors_at_changes.clear();
    dialogs_.errors.clear();

    c.command();

    EXPECT_EQ(cursors_at_changes.empty(), !c.works);
    for (const Qt::CursorShape shape : cursors_at_changes) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(dialogs_.errors.size(), c.errors);
    EXPECT_EQ(dialogs_.shown_while_busy, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace talvex::testing
