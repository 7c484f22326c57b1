#pragma once

#include <QFileIconProvider>

namespace talvex {

// Icons and type names of the files a file dialog lists, by their kind and name alone.
// Qt's own providers ask QMimeDatabase, which opens a file whose name tells no type and
// reads its first bytes, and the dialog's model asks them in the window's thread for
// every file of a folder it lists: /proc/kmsg, listed as soon as "/proc/" is typed,
// then blocks the window until it is killed. A dialog shows no file's contents, so it
// has no need to look inside one.
class NameOnlyIconProvider final : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  [[nodiscard]] QIcon icon(const QFileInfo& info) const override;
  [[nodiscard]] QString type(const QFileInfo& info) const override;
};

// The provider of the program's file dialogs. A dialog keeps only a pointer to it, so it
// lives as long as the program.
[[nodiscard]] QAbstractFileIconProvider* name_only_icon_provider();

}  // namespace talvex
