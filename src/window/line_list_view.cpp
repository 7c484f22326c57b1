#include "line_list_view.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "line_list_model.h"

namespace talvex {

LineListView::LineListView(LineListModel* model, const QFont& font, QWidget* parent)
    : QTableView(parent) {
  setFont(font);
  setModel(model);
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height());
  setShowGrid(false);
  setWordWrap(false);
  // A long line is cut at the edge, as a list box does, rather than losing its end to "...".
  setTextElideMode(Qt::ElideNone);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves on to the next control, as from a list box, not to the next cell.
  setTabKeyNavigation(false);
}

}  // namespace talvex
