#pragma once

#include <QAbstractListModel>

#include "converter/line_list.h"

namespace talvex {

// Shows a line list in a list view without copying it: the view asks for the lines it
// draws, and only those are turned into text. A million-line listing costs no more
// than the lines on screen.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(const LineList& lines, QObject* parent = nullptr)
      : QAbstractListModel(parent), lines_(lines) {}

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // Brackets every change of the shown list. The views drop what they know of the
  // lines when it starts and read them anew when it ends, also when the change ends
  // in an exception, so they never read a line that has gone.
  class Change {
   public:
    explicit Change(LineListModel& model) : model_(model) { model_.beginResetModel(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    ~Change() { model_.endResetModel(); }

   private:
    LineListModel& model_;
  };

 private:
  const LineList& lines_;
};

}  // namespace talvex
