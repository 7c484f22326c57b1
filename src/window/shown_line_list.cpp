#include "shown_line_list.h"

#include <QScrollBar>
#include <algorithm>

#include "line_list_model.h"
#include "line_list_view.h"

namespace talvex {

void ShownLineList::lines_changing() {
  current_row_ = view_->currentIndex().row();
  selected_first_ = -1;
  selected_last_ = -1;
  // By its ranges: a run of millions of rows is one range, never a list of its rows.
  if (const QItemSelectionModel* selection = view_->selectionModel()) {
    for (const QItemSelectionRange& range : selection->selection()) {
      if (selected_first_ < 0 || range.top() < selected_first_) selected_first_ = range.top();
      selected_last_ = std::max(selected_last_, range.bottom());
    }
  }
  top_row_ = view_->verticalScrollBar()->value();
  model_->begin_change();
}

void ShownLineList::lines_changed(LinesChange change) {
  model_->end_change();
  if (change == LinesChange::kReplaced) {
    view_->scrollToTop();
    return;
  }
  // The reset dropped the selection; a command that kept the lines keeps it too.
  QItemSelectionModel* selection = view_->selectionModel();
  const int rows = model_->rowCount();
  if (selection != nullptr && current_row_ >= 0 && current_row_ < rows) {
    selection->setCurrentIndex(model_->index(current_row_), QItemSelectionModel::NoUpdate);
  }
  if (selection != nullptr && selected_first_ >= 0 && selected_first_ < rows) {
    selection->select(QItemSelection(model_->index(selected_first_),
                                     model_->index(std::min(selected_last_, rows - 1))),
                      QItemSelectionModel::ClearAndSelect);
  }
  view_->verticalScrollBar()->setValue(top_row_);
}

}  // namespace talvex
