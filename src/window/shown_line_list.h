#pragma once

#include "window_core/line_list.h"

namespace talvex {

class LineListModel;
class LineListView;

// A line list of the window core as the Qt window shows it: its model tells the view of
// every change, and the view keeps its selection and scroll place where the lines they
// are on stay, and starts at the top of another listing.
class ShownLineList final : public LineListDisplay {
 public:
  // The model and view of the list, before the first change.
  void attach(LineListModel& model, LineListView& view) noexcept {
    model_ = &model;
    view_ = &view;
  }

  void lines_changing() override;
  void lines_changed(LinesChange change) override;

 private:
  LineListModel* model_ = nullptr;
  LineListView* view_ = nullptr;
  int current_row_ = -1;
  int selected_first_ = -1;  // the run of rows selected, -1 for none
  int selected_last_ = -1;
  int top_row_ = 0;
};

}  // namespace talvex
