#include "name_only_icon_provider.h"

#include <QMimeDatabase>

namespace talvex {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return QStringLiteral("Drive");
  if (info.isDir()) return QStringLiteral("Folder");
  // A pipe or a device has no type to tell by its name.
  if (!info.isFile()) return QStringLiteral("Unknown");
  // By the name alone: the database's lookup by name never opens the file.
  const QList<QMimeType> by_name = QMimeDatabase().mimeTypesForFileName(info.fileName());
  if (by_name.isEmpty()) return QStringLiteral("File");
  const QMimeType& mime = by_name.front();
  return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QAbstractFileIconProvider* name_only_icon_provider() {
  // Never destroyed: its cached icons must not outlive the application object.
  static auto* const provider = new NameOnlyIconProvider;
  return provider;
}

}  // namespace talvex
