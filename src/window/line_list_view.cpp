#include "line_list_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <climits>

#include "line_list_model.h"

namespace talvex {
namespace {

// Places far outside the viewport are held to this distance, so that Qt can add a
// viewport's height or a row's to them without overflowing an int.
constexpr qint64 kFar = INT_MAX / 4;

int held_near(qint64 y) { return static_cast<int>(std::clamp(y, -kFar, kFar)); }

}  // namespace

LineListView::LineListView(LineListModel* model, const QFont& font, QWidget* parent)
    : QAbstractItemView(parent) {
  setFont(font);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves on to the next control, as from a list box, not to the next line.
  setTabKeyNavigation(false);
  // A long line is cut at the edge, as a list box does, rather than losing its end to "...".
  setTextElideMode(Qt::ElideNone);
  // The scroll bar counts rows: a pixel count would overflow an int long before the rows.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setModel(model);
}

void LineListView::setModel(QAbstractItemModel* model) {
  disconnect(reset_started_);
  QAbstractItemView::setModel(model);
  // The lines change by resets only (LineListModel::Change); reset() reads the new count.
  if (this->model() != nullptr) {
    reset_started_ = connect(this->model(), &QAbstractItemModel::modelAboutToBeReset, this,
                             &LineListView::forget_rows);
  }
}

void LineListView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy_selected_lines();
    event->accept();
    return;
  }
  QAbstractItemView::keyPressEvent(event);
}

void LineListView::copy_selected_lines() {
  if (rows_ == 0 || model() == nullptr) return;
  // The selection is one run of rows: a range from its first to its last.
  int first = rows_;
  int last = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    first = std::min(first, range.top());
    last = std::max(last, range.bottom());
  }
  if (last < 0) {
    if (!currentIndex().isValid()) return;
    first = last = currentIndex().row();
  }
  last = std::min(last, rows_ - 1);
  if (first > last) return;
  const auto* lines = static_cast<const LineListModel*>(model());
  QApplication::clipboard()->setText(lines->copied_text(first, last));
}

void LineListView::forget_rows() {
  rows_ = 0;
  viewport()->update();
}

void LineListView::reset() {
  // Runs when the model's reset ends, and for a new model.
  QAbstractItemView::reset();
  rows_ = model() == nullptr ? 0 : model()->rowCount(rootIndex());
  updateGeometries();
  viewport()->update();
}

int LineListView::row_height() const { return std::max(1, QFontMetrics(font()).height()); }

int LineListView::rows_that_fit() const { return std::max(1, viewport()->height() / row_height()); }

int LineListView::top_row() const { return verticalScrollBar()->value(); }

QModelIndex LineListView::row_index(int row) const {
  if (model() == nullptr || row < 0 || row >= rows_) return {};
  return model()->index(row, 0, rootIndex());
}

int LineListView::row_top(int row) const {
  return held_near((static_cast<qint64>(row) - top_row()) * row_height());
}

int LineListView::row_at(int y) const {
  const qint64 h = row_height();
  // Rounded down, also above the viewport.
  const qint64 rows_down = y >= 0 ? y / h : -((-static_cast<qint64>(y) + h - 1) / h);
  return static_cast<int>(std::clamp<qint64>(top_row() + rows_down, -1, rows_));
}

QRect LineListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
      index.column() != 0 || index.row() >= rows_) {
    return {};
  }
  return {0, row_top(index.row()), viewport()->width(), row_height()};
}

void LineListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (visualRect(index).isEmpty()) return;
  const qint64 row = index.row();
  const qint64 top = top_row();
  const qint64 fit = rows_that_fit();
  qint64 new_top = top;
  switch (hint) {
    case EnsureVisible:
      if (row < top) {
        new_top = row;
      } else if (row >= top + fit) {
        new_top = row - fit + 1;
      }
      break;
    case PositionAtTop:
      new_top = row;
      break;
    case PositionAtBottom:
      new_top = row - fit + 1;
      break;
    case PositionAtCenter:
      new_top = row - fit / 2;
      break;
  }
  verticalScrollBar()->setValue(static_cast<int>(std::max<qint64>(new_top, 0)));
}

QModelIndex LineListView::indexAt(const QPoint& point) const {
  // The whole width of a row is the row, as in a list box.
  return row_index(row_at(point.y()));
}

void LineListView::keyboardSearch(const QString& search) { Q_UNUSED(search) }

QModelIndex LineListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers)
  if (rows_ == 0) return {};
  const int last = rows_ - 1;
  const QModelIndex current = currentIndex();
  if (!current.isValid() || current.row() > last) {
    return row_index(cursorAction == MoveEnd ? last : 0);
  }
  // A page down or up keeps the line it leaves on screen, as a list box does.
  const qint64 page = std::max(1, rows_that_fit() - 1);
  qint64 row = current.row();
  switch (cursorAction) {
    // One column: left and right go to the line before and after, as in a list box.
    case MoveUp:
    case MoveLeft:
    case MovePrevious:
      row -= 1;
      break;
    case MoveDown:
    case MoveRight:
    case MoveNext:
      row += 1;
      break;
    case MovePageUp:
      row -= page;
      break;
    case MovePageDown:
      row += page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = last;
      break;
  }
  return row_index(static_cast<int>(std::clamp<qint64>(row, 0, last)));
}

int LineListView::horizontalOffset() const { return 0; }

int LineListView::verticalOffset() const {
  return held_near(static_cast<qint64>(top_row()) * row_height());
}

bool LineListView::isIndexHidden(const QModelIndex& index) const {
  Q_UNUSED(index)
  return false;
}

void LineListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // The rectangle may come unnormalised, from where the mouse was pressed to where it is.
  const int first = row_at(std::min(rect.top(), rect.bottom()));
  const int last = row_at(std::max(rect.top(), rect.bottom()));
  // As a table does, a rectangle that reaches past the lines selects nothing.
  if (selectionModel() == nullptr || first < 0 || last >= rows_) return;
  selectionModel()->select(QItemSelection(row_index(first), row_index(last)), command);
}

QRegion LineListView::visualRegionForSelection(const QItemSelection& selection) const {
  // Only the part on screen: a selection off it needs no painting.
  const int first_shown = std::max(row_at(0), 0);
  const int last_shown = std::min(row_at(viewport()->height() - 1), rows_ - 1);
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.parent() != rootIndex()) continue;
    const int first = std::max(range.top(), first_shown);
    const int last = std::min(range.bottom(), last_shown);
    if (first > last) continue;
    region += QRect(0, row_top(first), viewport()->width(), (last - first + 1) * row_height());
  }
  return region;
}

void LineListView::initViewItemOption(QStyleOptionViewItem* option) const {
  QAbstractItemView::initViewItemOption(option);
  // The selection's colour spans the row, as in a list box.
  option->showDecorationSelected = true;
}

void LineListView::updateGeometries() {
  const int fit = rows_that_fit();
  verticalScrollBar()->setRange(0, std::max(0, rows_ - fit));
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(fit);
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

void LineListView::scrollContentsBy(int dx, int dy) {
  Q_UNUSED(dx)
  Q_UNUSED(dy)
  // The steps count rows, not pixels; a few rows cost little to paint anew.
  viewport()->update();
}

void LineListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const int first = std::max(row_at(event->rect().top()), 0);
  const int last = std::min(row_at(event->rect().bottom()), rows_ - 1);
  if (first > last) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex current = currentIndex();
  const bool focus = hasFocus() || viewport()->hasFocus();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = row_index(row);
    if (!index.isValid()) continue;
    QStyleOptionViewItem row_option = option;
    row_option.rect = visualRect(index);
    if (selectionModel() != nullptr && selectionModel()->isSelected(index)) {
      row_option.state |= QStyle::State_Selected;
    }
    if (focus && index == current) row_option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &row_option, &painter, this);
    itemDelegateForIndex(index)->paint(&painter, row_option, index);
  }
}

}  // namespace talvex
