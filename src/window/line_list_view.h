#pragma once

#include <QTableView>

namespace talvex {

class LineListModel;

// A shown line list: one column of lines, one line high each, with single selection
// and no headers, grid or editing, so it looks and acts like a plain list box.
//
// A table rather than a QListView: a list view lays out every row when its model
// resets (it asks the model for each row's index and checks it against its hidden
// rows, some 500 instructions a line), which for a listing of a million lines costs
// as much as converting it. A table's rows all have the header's default height, so
// it places them by arithmetic and only ever touches the rows on screen.
class LineListView : public QTableView {
  Q_OBJECT

 public:
  LineListView(LineListModel* model, const QFont& font, QWidget* parent);
};

}  // namespace talvex
