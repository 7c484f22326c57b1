#pragma once

#include <QAbstractListModel>
#include <cstddef>

namespace talvex {

class LineList;

// Shows a line list of the window core in a list view without holding its lines: the
// view asks for the lines it draws, and only those are made, as far as a list draws
// them, and turned into text. A million-line listing costs no more than the lines on
// screen, and a line of any length no more than LineList::kMostShownBytes.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(const LineList& lines, QObject* parent = nullptr)
      : QAbstractListModel(parent), lines_(lines) {}

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  // The lines `first` to `last`, whole, one a line: what Ctrl+C copies.
  [[nodiscard]] QString copied_text(int first, int last) const;

  // Bracket every change of the list: the views drop what they know of the lines when
  // it starts and read them anew when it ends.
  void begin_change() { beginResetModel(); }
  void end_change() { endResetModel(); }

  // The same for a scope, ended also when the change ends in an exception, so that the
  // views never read a line that has gone.
  class Change {
   public:
    explicit Change(LineListModel& model) : model_(model) { model_.begin_change(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    ~Change() { model_.end_change(); }

   private:
    LineListModel& model_;
  };

 private:
  const LineList& lines_;
};

}  // namespace talvex
