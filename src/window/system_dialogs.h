#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "dialogs.h"

namespace talvex {

// The address the About box gives for questions about the program.
inline const QString kContactAddress = QStringLiteral("talvex@example.org");

// The dialogs and boxes as the user sees them. Each is built by its own function, so a
// test can look at it without a person to close it.
class SystemDialogs final : public Dialogs {
 public:
  std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) override;
  std::optional<SaveAnswer> ask_save_file_name(QWidget* parent, const QString& proposed,
                                               const QStringList& filters) override;
  void show_about() override;
  void show_error(QWidget* parent, const QString& caption, const QString& text) override;
};

[[nodiscard]] std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget* parent,
                                                                 const QString& proposed);
[[nodiscard]] std::unique_ptr<QFileDialog> make_save_file_dialog(QWidget* parent,
                                                                 const QString& proposed,
                                                                 const QStringList& filters);
// Caption "Information", the information icon, the contact address and one "OK" button
// that both Enter and Esc press. It has no parent, so it opens centred on the screen.
[[nodiscard]] std::unique_ptr<QMessageBox> make_about_box();
// The stop icon and one "OK" button.
[[nodiscard]] std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& caption,
                                                          const QString& text);

}  // namespace talvex
