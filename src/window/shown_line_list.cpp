#include "shown_line_list.h"

#include <QScrollBar>

#include "line_list_model.h"
#include "line_list_view.h"

namespace talvex {

void ShownLineList::lines_changing() {
  current_row_ = view_->currentIndex().row();
  selected_row_ = -1;
  if (const QItemSelectionModel* selection = view_->selectionModel()) {
    const QModelIndexList rows = selection->selectedRows();
    if (!rows.isEmpty()) selected_row_ = rows.front().row();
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
  if (selection != nullptr && selected_row_ >= 0 && selected_row_ < rows) {
    selection->select(model_->index(selected_row_), QItemSelectionModel::ClearAndSelect);
  }
  view_->verticalScrollBar()->setValue(top_row_);
}

}  // namespace talvex
