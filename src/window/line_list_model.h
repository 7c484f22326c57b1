#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <functional>
#include <string>

namespace talvex {

// Shows a list of lines in a list view without holding them: the view asks for the
// lines it draws, and only those are made and turned into text. A million-line listing
// costs no more than the lines on screen.
class LineListModel : public QAbstractListModel {
 public:
  using Count = std::function<std::size_t()>;
  using Line = std::function<std::string(std::size_t)>;

  LineListModel(Count count, Line line, QObject* parent = nullptr)
      : QAbstractListModel(parent), count_(std::move(count)), line_(std::move(line)) {}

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
  Count count_;
  Line line_;
};

}  // namespace talvex
