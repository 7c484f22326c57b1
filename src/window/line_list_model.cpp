#include "line_list_model.h"

#include <algorithm>
#include <climits>
#include <string>

#include "window_core/copied_lines.h"
#include "window_core/line_list.h"
#include "window_core/windows_1251.h"

namespace talvex {

int LineListModel::rowCount(const QModelIndex& parent) const {
  // A view counts its rows in an int: a longer list shows its first INT_MAX lines.
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<std::size_t>(lines_.count(), INT_MAX));
}

namespace {

QString drawn(std::string_view line) {
  QString text(static_cast<qsizetype>(line.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : line) {
    *out++ = QChar(windows_1251_character(static_cast<unsigned char>(byte)));
  }
  return text;
}

}  // namespace

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return drawn(lines_.shown_line(static_cast<std::size_t>(index.row())));
}

QString LineListModel::copied_text(int first, int last) const {
  return drawn(copied_lines(lines_, static_cast<std::size_t>(first),
                            static_cast<std::size_t>(last), "\n"));
}

}  // namespace talvex
