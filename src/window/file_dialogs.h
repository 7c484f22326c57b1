#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "converter/source_form.h"

class QWidget;

namespace talvex {

class Dialogs;

// What the two file dialogs of the window share: the Dialogs that show them, the
// window they belong to, and the full name of the file the user last confirmed.
class FileNameDialog {
 public:
  FileNameDialog(Dialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}

  [[nodiscard]] const QString& file_name() const noexcept { return file_name_; }

 protected:
  // Takes the user's answer: true, and the name kept, when a file was confirmed.
  bool answer(const std::optional<QString>& chosen);

  Dialogs& dialogs_;
  QWidget* parent_;
  QString file_name_;
};

// The file dialog of the Open command. It shows every file, accepts any name, and
// proposes the last name the user confirmed (nothing before the first).
class OpenDialog : public FileNameDialog {
 public:
  using FileNameDialog::FileNameDialog;

  // Shows the dialog; true when the user confirmed a file, whose name file_name() gives.
  bool execute();
};

// The file dialog of the Save command. It proposes "1.asm" every time, whatever was
// chosen before, offers the asm files first, all files second and the asm files of
// today's assembler third, asks before it replaces a file, and accepts the name of a
// file that does not exist yet. The third type saves the source in its modern form.
class SaveDialog : public FileNameDialog {
 public:
  static inline const QString kProposedName = QStringLiteral("1.asm");
  // The file types of the forms, from the table of forms: the first form's, then all
  // files, then the others'. "*" and not "*.*": here "*.*" would leave out every file
  // without a dot in its name.
  static inline const QStringList kFilters = [] {
    QStringList filters;
    for (const SourceFormName& name : kSourceForms) {
      filters << QString::fromUtf8(name.file_type);
      if (filters.size() == 1) filters << QStringLiteral("all files (*)");
    }
    return filters;
  }();

  using FileNameDialog::FileNameDialog;

  // Shows the dialog; true when the user confirmed a file, whose name file_name() gives.
  bool execute();

  // The form of the source for the file type chosen at the last confirmed showing.
  [[nodiscard]] SourceForm source_form() const noexcept { return source_form_; }

 private:
  SourceForm source_form_ = kDefaultForm;
};

}  // namespace talvex
