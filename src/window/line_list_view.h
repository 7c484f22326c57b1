#pragma once

#include <QAbstractItemView>

namespace talvex {

class LineListModel;

// A shown line list: one column of lines, one line of its font high each, with no
// headers, grid or editing, so it looks and acts like a plain list box. A click selects
// one line, Shift with a click or an arrow key a run of them; Ctrl+C copies the lines
// selected, whole, or the current line when none is.
//
// Neither a QListView nor a QTableView: a list view lays out every row when its model
// resets (some 500 instructions a line), and a table's vertical header keeps an item for
// every row (17 MB for a million-line listing and its source). Here every row is as high
// as the next, so its place is arithmetic on its number and the view keeps nothing per
// row; it asks the model only for the rows it paints.
class LineListView : public QAbstractItemView {
  Q_OBJECT

 public:
  LineListView(LineListModel* model, const QFont& font, QWidget* parent);

  void setModel(QAbstractItemModel* model) override;
  [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  [[nodiscard]] QModelIndex indexAt(const QPoint& point) const override;
  // A list box finds no line by typing: a search would make every line it passes.
  void keyboardSearch(const QString& search) override;
  void reset() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  [[nodiscard]] int horizontalOffset() const override;
  [[nodiscard]] int verticalOffset() const override;
  [[nodiscard]] bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] int row_height() const;
  // The rows whole in the viewport: a page, at least one.
  [[nodiscard]] int rows_that_fit() const;
  [[nodiscard]] int top_row() const;
  [[nodiscard]] QModelIndex row_index(int row) const;
  // The top of `row` in the viewport, kept within a range whose arithmetic cannot overflow.
  [[nodiscard]] int row_top(int row) const;
  // The row at height `y` of the viewport, -1 above the first, rows_ below the last.
  [[nodiscard]] int row_at(int y) const;
  void forget_rows();
  // Puts the lines selected, or the current one, on the clipboard.
  void copy_selected_lines();

  // The model's row count, read when its reset ends and 0 while it lasts, so that a
  // paint in between never asks for a line that has gone.
  int rows_ = 0;
  QMetaObject::Connection reset_started_;
};

}  // namespace talvex
