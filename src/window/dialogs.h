#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace talvex {

// Everything modal that the window shows: the two file dialogs and the two message
// boxes. The window is given one, so the commands run the same with the system's boxes
// and with a test's scripted answers.
// The answer of a save dialog: the full name of the file and the file type chosen.
struct SaveAnswer {
  SaveAnswer(QString name, QString chosen_filter = {})  // NOLINT: an answer is mostly a name
      : file_name(std::move(name)), filter(std::move(chosen_filter)) {}
  QString file_name;
  QString filter;  // one of the filters offered; empty means the first
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The full name of the file the user confirmed to open, or nothing when cancelled.
  // `proposed` is shown as the name to start from; any name is accepted, also that of
  // a file that does not exist (opening it then fails with the usual error).
  virtual std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) = 0;

  // The file the user confirmed to save to, and its file type, or nothing when
  // cancelled. `filters` are the file types in the dialog's form ("asm files (*.asm)"),
  // the first chosen when it opens. A file that exists is replaced only after the user
  // agreed.
  virtual std::optional<SaveAnswer> ask_save_file_name(QWidget* parent, const QString& proposed,
                                                       const QStringList& filters) = 0;

  // The About box, until the user closes it.
  virtual void show_about() = 0;

  // The error report of a failed command, until the user closes it.
  virtual void show_error(QWidget* parent, const QString& caption, const QString& text) = 0;

 protected:
  Dialogs() = default;
  Dialogs(const Dialogs&) = default;
  Dialogs& operator=(const Dialogs&) = default;
};

}  // namespace talvex
