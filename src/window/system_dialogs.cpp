#include "system_dialogs.h"

#include <QPushButton>

#include "name_only_icon_provider.h"

namespace talvex {

namespace {

std::optional<QString> chosen_file(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

std::unique_ptr<QMessageBox> make_ok_box(QMessageBox::Icon icon, const QString& caption,
                                         const QString& text, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(icon, caption, text, QMessageBox::Ok, parent);
  auto* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
  // The desktop theme may dress the button up ("_OK", an icon); the box says "OK".
  ok->setText(QStringLiteral("OK"));
  ok->setIcon({});
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  return box;
}

// Qt's own dialog everywhere, so that what it does with a typed name is the same on
// every desktop and is what the tests drive. It names and draws files without reading
// them: a file under /proc may never end or never answer.
std::unique_ptr<QFileDialog> make_file_dialog(QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  // First: a dialog that may still become the desktop's own drops the icon provider.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(name_only_icon_provider());
  return dialog;
}

}  // namespace

std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent, const QString& proposed) {
  auto dialog = make_file_dialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A name of a file that does not exist is taken too; opening it reports the error.
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!proposed.isEmpty()) dialog->selectFile(proposed);
  return dialog;
}

std::unique_ptr<QFileDialog> make_save_file_dialog(QWidget* parent, const QString& proposed,
                                                   const QStringList& filters) {
  auto dialog = make_file_dialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // A new file such as the proposed "1.asm" must be accepted; replacing one is asked.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog->setNameFilters(filters);
  if (!filters.isEmpty()) dialog->selectNameFilter(filters.front());
  dialog->selectFile(proposed);
  return dialog;
}

std::unique_ptr<QMessageBox> make_about_box() {
  return make_ok_box(QMessageBox::Information, QStringLiteral("Information"), kContactAddress,
                     nullptr);
}

std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& caption,
                                            const QString& text) {
  return make_ok_box(QMessageBox::Critical, caption, text, parent);
}

std::optional<QString> SystemDialogs::ask_open_file_name(QWidget* parent, const QString& proposed) {
  return chosen_file(*make_open_file_dialog(parent, proposed));
}

std::optional<SaveAnswer> SystemDialogs::ask_save_file_name(QWidget* parent,
                                                            const QString& proposed,
                                                            const QStringList& filters) {
  const std::unique_ptr<QFileDialog> dialog = make_save_file_dialog(parent, proposed, filters);
  const std::optional<QString> file = chosen_file(*dialog);
  if (!file) return std::nullopt;
  return SaveAnswer(*file, dialog->selectedNameFilter());
}

void SystemDialogs::show_about() { make_about_box()->exec(); }

void SystemDialogs::show_error(QWidget* parent, const QString& caption, const QString& text) {
  make_error_box(parent, caption, text)->exec();
}

}  // namespace talvex
