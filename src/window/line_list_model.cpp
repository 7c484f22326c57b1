#include "line_list_model.h"

#include <algorithm>
#include <climits>

#include "windows_1251.h"

namespace talvex {

int LineListModel::rowCount(const QModelIndex& parent) const {
  // A view counts its rows in an int: a longer list shows its first INT_MAX lines.
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<std::size_t>(count_(), INT_MAX));
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return windows_1251_text(line_(static_cast<std::size_t>(index.row())));
}

}  // namespace talvex
