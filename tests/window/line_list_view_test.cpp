// The view of a line list: where it places the lines, which lines it asks for, and how
// the user scrolls and picks one with the keys and the mouse.

#include "line_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "function_lines.h"
#include "line_list_model.h"

namespace talvex {
namespace {

// Notes every row the view paints, where, and whether selected, then paints it as usual.
class RecordingDelegate : public QStyledItemDelegate {
 public:
  struct Painted {
    int row;
    QRect rect;
    bool selected;
    Qt::TextElideMode elide;
  };
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painted.push_back({index.row(), option.rect, option.state.testFlag(QStyle::State_Selected),
                       option.textElideMode});
    QStyledItemDelegate::paint(painter, option, index);
  }

  mutable std::vector<Painted> painted;
};

// A view in a window the size of the window's lists, over lines made on demand, whose
// count the test sets and whose rows asked for it notes.
class LineListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFont font;
    font.setPixelSize(12);
    view_ = new LineListView(&model_, font, &window_);
    view_->setGeometry(8, 16, 417, 84);
    window_.resize(433, 120);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_GE(fit(), 2) << "the tests need a view with room for some lines";
  }

  // A new count of lines, in one reset, as the window changes its lists.
  void set_count(std::size_t count) {
    const LineListModel::Change change(model_);
    count_ = count;
  }

  // Lets the view act on what it was told and paints it now; returns the rows it asked
  // for since the last call.
  std::set<std::size_t> paint() {
    QCoreApplication::processEvents();
    view_->viewport()->repaint();
    std::set<std::size_t> asked;
    asked.swap(asked_);
    return asked;
  }

  [[nodiscard]] QModelIndex index(int row) const { return model_.index(row); }
  [[nodiscard]] int rows() const { return model_.rowCount(); }
  [[nodiscard]] int height() const { return QFontMetrics(view_->font()).height(); }
  [[nodiscard]] int fit() const { return view_->viewport()->height() / height(); }
  [[nodiscard]] int top() const { return view_->verticalScrollBar()->value(); }

  // The rows wholly or partly inside the viewport.
  [[nodiscard]] std::set<std::size_t> rows_on_screen() const {
    const int room = (view_->viewport()->height() + height() - 1) / height();
    std::set<std::size_t> on_screen;
    for (qint64 row = top(); row < std::min<qint64>(rows(), qint64{top()} + room); ++row) {
      on_screen.insert(static_cast<std::size_t>(row));
    }
    return on_screen;
  }

  [[nodiscard]] std::vector<int> selected_rows() const {
    std::vector<int> selected;
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) {
      selected.push_back(i.row());
    }
    return selected;
  }

  // The text of line `row`: "line N", or far longer than a list draws for long_row_.
  [[nodiscard]] std::string line_text(std::size_t row) const {
    if (row == long_row_) return std::string(3 * LineList::kMostShownBytes, 'x') + " its end";
    return "line " + std::to_string(row);
  }

  std::size_t count_ = 0;
  std::size_t long_row_ = SIZE_MAX;
  std::set<std::size_t> asked_;
  testing::FunctionLines lines_{[this] { return count_; },
                                [this](std::size_t row) {
                                  asked_.insert(row);
                                  return line_text(row);
                                }};
  LineListModel model_{lines_};
  QWidget window_;
  LineListView* view_ = nullptr;
};

// Ctrl+C copies the current line whole, however long, or the run of lines selected with
// Shift and a click or an arrow key, one a line.
TEST_F(LineListViewTest, CtrlCCopiesTheSelectedLinesWhole) {
  set_count(1'000'000);
  long_row_ = 2;
  const auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, modifiers,
                      view_->visualRect(index(row)).center());
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    int first;
    int last;
  };
  const Case cases[] = {
      {"the current line", [&] { click(2, Qt::NoModifier); }, 2, 2},
      {"Shift+Down twice", [&] {
         click(1, Qt::NoModifier);
         QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
       }, 1, 3},
      {"Shift+click upwards", [&] {
         click(3, Qt::NoModifier);
         click(0, Qt::ShiftModifier);
       }, 0, 3},
      {"a click after a run", [&] { click(0, Qt::NoModifier); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::clipboard()->clear();
    c.act();
    QTest::keySequence(view_, QKeySequence::Copy);
    QString expected;
    for (int row = c.first; row <= c.last; ++row) {
      if (row != c.first) expected += QLatin1Char('\n');
      expected += QString::fromStdString(line_text(static_cast<std::size_t>(row)));
    }
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_EQ(selected_rows().size(), static_cast<std::size_t>(c.last - c.first + 1));
  }
}

// The view asks only for the lines it shows, wherever it is scrolled to and after its
// list changes; a new count of lines is taken when the change ends.
TEST_F(LineListViewTest, AsksOnlyForTheRowsOnScreen) {
  set_count(1'000'000);
  QScrollBar& bar = *view_->verticalScrollBar();
  struct Step {
    const char* name;
    std::function<void()> act;
    qint64 top;  // the first row shown after it
  };
  const qint64 fit = this->fit();
  const Step steps[] = {
      {"at the top", [] {}, 0},
      {"scrolled to the end", [&] { view_->scrollToBottom(); }, 1'000'000 - fit},
      {"a page up from the end", [&] { bar.triggerAction(QAbstractSlider::SliderPageStepSub); },
       1'000'000 - 2 * fit},
      {"scrolled to the middle", [&] { bar.setValue(500'000); }, 500'000},
      {"the last line made current", [&] { view_->setCurrentIndex(index(999'999)); },
       1'000'000 - fit},
      {"Home", [&] { QTest::keyClick(view_, Qt::Key_Home); }, 0},
      {"more lines, scrolled to their end",
       [&] {
         set_count(2'000'000);
         view_->scrollToBottom();
       },
       2'000'000 - fit},
      {"three lines", [&] { set_count(3); }, 0},
      {"no lines", [&] { set_count(0); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    paint();

    step.act();

    const std::set<std::size_t> asked = paint();
    EXPECT_EQ(top(), step.top);
    EXPECT_EQ(asked, rows_on_screen());
    EXPECT_LE(asked.size(), static_cast<std::size_t>(fit + 1));
  }
}

// Every row is one line of the font high, placed by its number, whatever the count;
// a count past INT_MAX shows the first INT_MAX lines, the last one included.
TEST_F(LineListViewTest, PlacesEveryRowByItsNumber) {
  EXPECT_TRUE(view_->findChildren<QHeaderView*>().isEmpty());
  const int fit = this->fit();
  struct Case {
    std::size_t count;
    int rows;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {static_cast<std::size_t>(fit), fit},
      {static_cast<std::size_t>(fit) + 1, fit + 1},
      {1'000'000, 1'000'000},
      {static_cast<std::size_t>(INT_MAX), INT_MAX},
      {(std::size_t{1} << 32) + 5, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    set_count(c.count);
    view_->scrollToBottom();
    const std::set<std::size_t> asked = paint();

    const QScrollBar& bar = *view_->verticalScrollBar();
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), std::max(0, c.rows - fit));
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.pageStep(), fit);
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(asked, rows_on_screen());
    if (c.rows == 0) {
      EXPECT_FALSE(view_->indexAt({0, 0}).isValid());
      continue;
    }
    EXPECT_EQ(*asked.rbegin(), static_cast<std::size_t>(c.rows - 1));
    const int width = view_->viewport()->width();
    for (const std::size_t row : asked) {
      const int r = static_cast<int>(row);
      const QRect place(0, (r - top()) * height(), width, height());
      EXPECT_EQ(view_->visualRect(index(r)), place) << "row " << r;
      EXPECT_EQ(view_->indexAt(place.topLeft()), index(r)) << "row " << r;
      EXPECT_EQ(view_->indexAt(place.bottomRight()), index(r)) << "row " << r;
    }
    // Below the last line there is none.
    const int below_last = (c.rows - top()) * height();
    if (below_last < view_->viewport()->height()) {
      EXPECT_FALSE(view_->indexAt({0, below_last}).isValid());
    }
    EXPECT_FALSE(view_->visualRect(index(c.rows - 1)).isEmpty());
    EXPECT_TRUE(view_->visualRect(model_.index(c.rows)).isEmpty());
  }
}

// The keys move the one selected line and scroll it into view, no further than needed.
TEST_F(LineListViewTest, KeysMoveTheSelectionAndScrollItIntoView) {
  set_count(1000);
  const int fit = this->fit();
  const int last = 999;
  struct Case {
    int from;  // -1: no line picked yet
    Qt::Key key;
    int to;
  };
  const Case cases[] = {
      {-1, Qt::Key_Down, 0},
      {-1, Qt::Key_End, last},
      {0, Qt::Key_Down, 1},
      {1, Qt::Key_Up, 0},
      {0, Qt::Key_Up, 0},
      {last, Qt::Key_Down, last},
      {fit - 1, Qt::Key_Down, fit},
      {fit, Qt::Key_Up, fit - 1},
      {10, Qt::Key_Left, 9},
      {10, Qt::Key_Right, 11},
      {0, Qt::Key_PageDown, fit - 1},
      {fit - 1, Qt::Key_PageDown, 2 * fit - 2},
      {2 * fit - 2, Qt::Key_PageUp, fit - 1},
      {3, Qt::Key_PageUp, 0},
      {last - 1, Qt::Key_PageDown, last},
      {0, Qt::Key_End, last},
      {last, Qt::Key_Home, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << c.key);
    set_count(1000);
    if (c.from >= 0) view_->setCurrentIndex(index(c.from));
    ASSERT_EQ(selected_rows(), c.from < 0 ? std::vector<int>{} : std::vector<int>{c.from});
    const int top_before = top();
    paint();

    QTest::keyClick(view_, c.key);

    EXPECT_EQ(view_->currentIndex(), index(c.to));
    EXPECT_EQ(selected_rows(), std::vector<int>{c.to});
    EXPECT_TRUE(view_->viewport()->rect().contains(view_->visualRect(index(c.to))));
    int top_after = top_before;
    if (c.to < top_before) top_after = c.to;
    if (c.to >= top_before + fit) top_after = c.to - fit + 1;
    EXPECT_EQ(top(), top_after);
    EXPECT_EQ(paint(), rows_on_screen());
  }
}

// Typing finds no line: a search would make every line it passes, and a list box
// of a listing has no use for one.
TEST_F(LineListViewTest, TypingMovesNothingAndAsksForNoLine) {
  set_count(1'000'000);
  view_->setCurrentIndex(index(3));
  paint();

  QTest::keyClicks(view_, "line 9");

  EXPECT_EQ(view_->currentIndex(), index(3));
  EXPECT_EQ(selected_rows(), std::vector<int>{3});
  EXPECT_EQ(paint(), rows_on_screen());
}

// Tab leaves the list for the next control, as from a list box, and moves no line.
TEST_F(LineListViewTest, TabMovesOnToTheNextControl) {
  set_count(10);
  auto* next = new QLineEdit(&window_);
  next->setGeometry(8, 100, 100, 16);
  next->show();
  QApplication::setActiveWindow(&window_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  view_->setFocus(Qt::OtherFocusReason);
  view_->setCurrentIndex(index(4));
  ASSERT_TRUE(view_->hasFocus());

  QTest::keyClick(view_, Qt::Key_Tab);

  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(view_->currentIndex(), index(4));
  EXPECT_EQ(selected_rows(), std::vector<int>{4});
}

// A click selects the line under it and scrolls nothing; one below the last line
// leaves the selection as it was.
TEST_F(LineListViewTest, AClickSelectsTheLineUnderIt) {
  const int fit = this->fit();
  const int h = height();
  struct Case {
    const char* name;
    std::size_t count;
    int top;
    int y;      // in the viewport
    int picks;  // the row selected after, -1 none
  };
  const Case cases[] = {
      {"the first pixel of the top line", 1000, 100, 0, 100},
      {"the middle of the third line", 1000, 100, 2 * h + h / 2, 102},
      {"the last pixel of the fourth line", 1000, 100, 4 * h - 1, 103},
      {"the line cut by the bottom edge", 1000, 100, fit * h, 100 + fit},
      {"the last line", 1000, 1000 - fit, (fit - 1) * h, 999},
      {"below the last line", 2, 0, 2 * h + 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_count(c.count);
    view_->verticalScrollBar()->setValue(c.top);
    ASSERT_LT(c.y, view_->viewport()->height());
    paint();

    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(40, c.y));

    EXPECT_EQ(selected_rows(), c.picks < 0 ? std::vector<int>{} : std::vector<int>{c.picks});
    if (c.picks >= 0) {
      EXPECT_EQ(view_->currentIndex(), index(c.picks));
    }
    EXPECT_EQ(top(), c.top);
    EXPECT_EQ(paint(), rows_on_screen());
  }
}

// A change that takes the selected line away leaves no selection behind: nothing asks
// for the line that has gone, and the keys and the mouse start again from the top.
TEST_F(LineListViewTest, AChangeToFewerLinesLeavesNoStaleSelection) {
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, std::size_t{10}, std::size_t{900}}) {
    SCOPED_TRACE(count);
    set_count(1000);
    view_->setCurrentIndex(index(900));
    ASSERT_EQ(selected_rows(), std::vector<int>{900});
    paint();

    set_count(count);

    EXPECT_FALSE(view_->currentIndex().isValid());
    EXPECT_EQ(selected_rows(), std::vector<int>{});
    EXPECT_LE(top(), std::max(0, static_cast<int>(count) - fit()));
    const std::set<std::size_t> asked = paint();
    EXPECT_EQ(asked, rows_on_screen());
    if (!asked.empty()) {
      EXPECT_LT(*asked.rbegin(), count);
    }

    QTest::keyClick(view_, Qt::Key_Down);
    EXPECT_EQ(selected_rows(), count == 0 ? std::vector<int>{} : std::vector<int>{0});
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(40, 1));
    EXPECT_EQ(selected_rows(), count == 0 ? std::vector<int>{} : std::vector<int>{top()});
    EXPECT_EQ(paint(), rows_on_screen());
  }
}

// Every row on screen is painted at its place, the selected one as selected, and long
// lines are cut rather than shortened with "...". Scrolling, a new selection and a
// change of the list repaint what they change by themselves.
TEST_F(LineListViewTest, PaintsTheRowsOnScreenAtTheirPlaces) {
  auto* delegate = new RecordingDelegate(view_);
  view_->setItemDelegate(delegate);
  set_count(1000);
  view_->verticalScrollBar()->setValue(200);
  view_->setCurrentIndex(index(202));
  QCoreApplication::processEvents();
  int selected = 202;
  // Checks what was painted since the last check; every row in `must` among it.
  const auto check_painted = [&](const std::set<std::size_t>& must) {
    std::set<std::size_t> painted_rows;
    for (const RecordingDelegate::Painted& p : delegate->painted) {
      SCOPED_TRACE(p.row);
      painted_rows.insert(static_cast<std::size_t>(p.row));
      EXPECT_EQ(p.rect, view_->visualRect(index(p.row)));
      EXPECT_EQ(p.selected, p.row == selected);
      EXPECT_EQ(p.elide, Qt::ElideNone);
    }
    EXPECT_TRUE(std::includes(rows_on_screen().begin(), rows_on_screen().end(),
                              painted_rows.begin(), painted_rows.end()));
    EXPECT_TRUE(std::includes(painted_rows.begin(), painted_rows.end(), must.begin(), must.end()));
    delegate->painted.clear();
  };
  delegate->painted.clear();

  view_->viewport()->repaint();
  EXPECT_EQ(delegate->painted.size(), rows_on_screen().size()) << "each row once";
  check_painted(rows_on_screen());

  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<std::set<std::size_t>()> repainted;  // at least these
  };
  const Step steps[] = {
      {"scrolled a line down",
       [&] { view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       [&] { return rows_on_screen(); }},
      {"another line selected by the program",
       [&] {
         view_->selectionModel()->select(index(204), QItemSelectionModel::ClearAndSelect);
         selected = 204;
       },
       [] {
         return std::set<std::size_t>{202, 204};
       }},
      {"fewer lines",
       [&] {
         set_count(3);
         selected = -1;
       },
       [] {
         return std::set<std::size_t>{0, 1, 2};
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QCoreApplication::processEvents();
    check_painted(step.repainted());
  }
}

// A paint while the list changes asks for no line: the line may be gone.
TEST_F(LineListViewTest, AsksForNoLineWhileTheListChanges) {
  set_count(1000);
  view_->setCurrentIndex(index(2));
  paint();
  {
    const LineListModel::Change change(model_);
    count_ = 500;
    view_->viewport()->repaint();
    EXPECT_EQ(asked_, std::set<std::size_t>{});
  }
  EXPECT_EQ(paint(), rows_on_screen());
  EXPECT_FALSE(rows_on_screen().empty());
}

}  // namespace
}  // namespace talvex
