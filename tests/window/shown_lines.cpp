#include "shown_lines.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace talvex::testing {

std::vector<std::string> shown_lines(const QAbstractItemView& view) {
  std::vector<std::string> lines;
  const QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    lines.push_back(model.data(model.index(row, 0)).toString().toStdString());
  }
  return lines;
}

}  // namespace talvex::testing
