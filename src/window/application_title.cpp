/*
 * Makes a caption from a program's path by string edits alone; a file name starting with a dot
 * gives an empty one.
 */
#include "application_title.h"

#include <QFileInfo>

namespace talvex {

QString application_title(const QString& program_file) {
  QString title = QFileInfo(program_file).fileName();
  const qsizetype dot = title.indexOf(u'.');
  if (dot >= 0) title.truncate(dot);
  if (title.size() > 1) title = title.front() + title.mid(1).toLower();
  return title;
}

}  // namespace talvex
