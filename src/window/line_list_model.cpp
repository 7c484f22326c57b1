#include "line_list_model.h"

#include "windows_1251.h"

namespace talvex {

int LineListModel::rowCount(const QModelIndex& parent) const {
  // A list has no children; the line count stays below LineList::kMaxLines, an int.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return windows_1251_text(lines_.at(static_cast<std::size_t>(index.row())));
}

}  // namespace talvex
