#include "system_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <algorithm>

#include "name_only_icon_provider.h"
#include "qt_text.h"

namespace talvex {

namespace {

// Room beside a caption in a title bar: the icon and the buttons of the window manager.
constexpr int kTitleBarButtonsWidth = 120;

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

QStringList name_filters(const FileQuestion& question) {
  QStringList filters;
  for (const FileType& type : question.file_types) filters << QString::fromStdString(type.text);
  return filters;
}

// Qt's own dialog everywhere, so that what it does with a typed name is the same on
// every desktop and is what the tests drive. It names and draws files without reading
// them: a file under /proc may never end or never answer. It starts where the window
// core says, never where the last dialog was.
std::unique_ptr<QFileDialog> make_file_dialog(QWidget* parent, const FileQuestion& question) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  // First: a dialog that may still become the desktop's own drops the icon provider.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(name_only_icon_provider());
  dialog->setDirectory(qt_text(question.folder));
  const QStringList filters = name_filters(question);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    const auto last = static_cast<std::size_t>(filters.size() - 1);
    dialog->selectNameFilter(
        filters.at(static_cast<qsizetype>(std::min(question.file_type, last))));
  }
  if (!question.proposed.empty()) dialog->selectFile(qt_text(question.proposed));
  return dialog;
}

}  // namespace

void keep_no_settings() {
  // No file can be made below /dev/null: every write of a setting fails, and quietly.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

SystemDialogs::SystemDialogs() { keep_no_settings(); }

std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent, const FileQuestion& question) {
  auto dialog = make_file_dialog(parent, question);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A name of a file that does not exist is taken too; opening it reports the error.
  dialog->setFileMode(QFileDialog::AnyFile);
  return dialog;
}

std::unique_ptr<QFileDialog> make_save_file_dialog(QWidget* parent, const FileQuestion& question) {
  auto dialog = make_file_dialog(parent, question);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // A new file such as the proposed "1.asm" must be accepted; replacing one is asked.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  return dialog;
}

std::unique_ptr<QFileDialog> make_project_folder_dialog(QWidget* parent,
                                                        const FileQuestion& question) {
  auto dialog = make_file_dialog(parent, question);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return dialog;
}

std::unique_ptr<QFileDialog> make_rom_file_dialog(QWidget* parent, const FileQuestion& question) {
  auto dialog = make_file_dialog(parent, question);
  dialog->setWindowTitle(qt_text(kProjectRomCaption));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return dialog;
}

std::unique_ptr<QMessageBox> make_copy_rom_box(QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, qt_text(kProjectRomCaption),
                                           qt_text(kCopyRomQuestion),
                                           QMessageBox::Yes | QMessageBox::No, parent);
  box->setDefaultButton(QMessageBox::Yes);
  return box;
}

std::unique_ptr<QFileDialog> make_symbol_file_dialog(QWidget* parent,
                                                     const SymbolsQuestion& question) {
  auto dialog = make_file_dialog(parent, question.file);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setWindowTitle(qt_text(kSymbolsCaption));
  // Qt's own dialog lays itself out on a grid: the rows below its file types are ours.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    const int columns = grid->columnCount();
    const QString in_use = question.file.proposed.empty() ? qt_text(kNoneInUse)
                                                          : qt_text(question.file.proposed);
    QString shown = qt_text(kInUseCaption) + QLatin1Char(' ') + in_use;
    if (!question.listing.empty()) {
      shown += QStringLiteral(" (for %1)").arg(qt_text(question.listing));
    }
    auto* in_use_label = new QLabel(shown, dialog.get());
    in_use_label->setObjectName(QStringLiteral("inUse"));
    in_use_label->setTextFormat(Qt::PlainText);
    int row = grid->rowCount();
    grid->addWidget(in_use_label, row, 0, 1, columns);
    auto* bank = new QLineEdit(qt_text(question.bank), dialog.get());
    bank->setObjectName(QStringLiteral("bank"));
    auto* bank_label = new QLabel(qt_text(kBankCaption), dialog.get());
    bank_label->setBuddy(bank);
    ++row;
    grid->addWidget(bank_label, row, 0);
    grid->addWidget(bank, row, 1, 1, columns - 1);
    auto* keep = new QCheckBox(qt_text(kKeepCaption), dialog.get());
    keep->setObjectName(QStringLiteral("keep"));
    keep->setChecked(question.keep);
    grid->addWidget(keep, row + 1, 0, 1, columns);
  }
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
    QPushButton* none =
        buttons->addButton(qt_text(kNoSymbolFileCaption), QDialogButtonBox::ResetRole);
    none->setObjectName(QStringLiteral("noSymbolFile"));
    QDialog* shown = dialog.get();  // done() is public on QDialog
    QObject::connect(none, &QPushButton::clicked, shown, [shown] { shown->done(kNoSymbolFile); });
  }
  return dialog;
}

std::unique_ptr<QMessageBox> make_about_box() {
  return make_ok_box(QMessageBox::Information, QString::fromUtf8(kAboutCaption),
                     QString::fromUtf8(kContactAddress), nullptr);
}

std::optional<SymbolsAnswer> symbols_answer(QFileDialog& dialog, int result) {
  if (result != kNoSymbolFile &&
      (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())) {
    return std::nullopt;
  }
  SymbolsAnswer answer;
  if (result != kNoSymbolFile) answer.file_name = core_text(dialog.selectedFiles().front());
  if (const auto* bank = dialog.findChild<QLineEdit*>(QStringLiteral("bank"))) {
    answer.bank = core_text(bank->text().trimmed());
  }
  if (const auto* keep = dialog.findChild<QCheckBox*>(QStringLiteral("keep"))) {
    answer.keep = keep->isChecked();
  }
  return answer;
}

std::unique_ptr<QMessageBox> make_warning_box(QWidget* parent, const QString& caption,
                                              const QString& text) {
  return make_ok_box(QMessageBox::Warning, caption, text, parent);
}

std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& caption,
                                            const QString& text) {
  auto box = make_ok_box(QMessageBox::Critical, caption, text, parent);
  // A message box sizes itself to its text and buttons alone; a spacer across its
  // grid holds it to the width of its caption in the title bar.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int width =
        QFontMetrics(QApplication::font("QWorkspaceTitleBar")).horizontalAdvance(caption) +
        kTitleBarButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

std::optional<std::string> SystemDialogs::ask_open_file_name(const FileQuestion& question) {
  const std::optional<QString> file = chosen_file(*make_open_file_dialog(window_, question));
  if (!file) return std::nullopt;
  return core_text(*file);
}

std::optional<SaveAnswer> SystemDialogs::ask_save_file_name(const FileQuestion& question) {
  const std::unique_ptr<QFileDialog> dialog = make_save_file_dialog(window_, question);
  const std::optional<QString> file = chosen_file(*dialog);
  if (!file) return std::nullopt;
  SaveAnswer answer{core_text(*file), 0};
  const QStringList filters = name_filters(question);
  const qsizetype chosen = filters.indexOf(dialog->selectedNameFilter());
  if (chosen > 0) answer.file_type = static_cast<std::size_t>(chosen);
  return answer;
}

std::optional<SymbolsAnswer> SystemDialogs::ask_symbols(const SymbolsQuestion& question) {
  const std::unique_ptr<QFileDialog> dialog = make_symbol_file_dialog(window_, question);
  const int result = dialog->exec();
  return symbols_answer(*dialog, result);
}

std::optional<ProjectAnswer> SystemDialogs::ask_project(const ProjectQuestion& question) {
  const std::optional<QString> folder =
      chosen_file(*make_project_folder_dialog(window_, question.folder));
  if (!folder) return std::nullopt;
  ProjectAnswer answer{core_text(*folder), {}, false};
  if (const std::optional<QString> rom = chosen_file(*make_rom_file_dialog(window_, question.rom))) {
    answer.rom = core_text(*rom);
    answer.rom_in_place = make_copy_rom_box(window_)->exec() == QMessageBox::No;
  }
  return answer;
}

void SystemDialogs::show_about() { make_about_box()->exec(); }

void SystemDialogs::show_warnings(const std::string& caption, const std::string& text) {
  make_warning_box(window_, qt_text(caption), qt_text(text))->exec();
}

void SystemDialogs::show_error(const std::string& caption, const std::string& text) {
  make_error_box(window_, qt_text(caption), qt_text(text))->exec();
}

}  // namespace talvex
