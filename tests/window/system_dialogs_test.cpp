// The system's dialogs and boxes as the user gets them, looked at without a person.

#include "system_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

#include "file_dialogs.h"

namespace talvex {
namespace {

// Presses the dialog's accept button. A dialog that refuses the name says so in a modal
// box of its own; that box is closed at once, so the test fails instead of waiting.
int accept_as_the_user(QFileDialog& dialog) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&dialog] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &dialog) modal->close();
  });
  closer.start(0);
  dialog.open();
  static_cast<QDialog&>(dialog).accept();  // the button's slot, public on QDialog
  return dialog.result();
}

TEST(SystemDialogsTest, AboutBoxShowsTheContactAddressWithOneOkButton) {
  const std::unique_ptr<QMessageBox> box = make_about_box();
  EXPECT_EQ(box->windowTitle(), "Information");
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->text(), kContactAddress);
  EXPECT_TRUE(kContactAddress.contains(u'@'));
  EXPECT_EQ(box->parentWidget(), nullptr);  // centred on the screen
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->buttons()[0]->text(), "OK");
}

TEST(SystemDialogsTest, ErrorBoxShowsTheStopIconCaptionAndText) {
  QWidget window;
  const std::unique_ptr<QMessageBox> box =
      make_error_box(&window, "talvex", "Cannot open file /tmp/a.lst.");
  EXPECT_EQ(box->windowTitle(), "talvex");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), "Cannot open file /tmp/a.lst.");
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->buttons()[0]->text(), "OK");
}

// Both keys close the box by its one button, whichever control has the focus.
TEST(SystemDialogsTest, EnterAndEscBothCloseTheBoxWithOk) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    const std::unique_ptr<QMessageBox> box = make_about_box();
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QTest::keyClick(box.get(), key);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::Ok));
  }
}

TEST(SystemDialogsTest, SaveDialogOffersAsmFilesFirstAndAcceptsANewName) {
  const QTemporaryDir folder;
  const std::unique_ptr<QFileDialog> dialog =
      make_save_file_dialog(nullptr, SaveDialog::kProposedName, SaveDialog::kFilters);
  dialog->setDirectory(folder.path());
  dialog->selectFile(SaveDialog::kProposedName);
  EXPECT_EQ(dialog->nameFilters(), (QStringList{"asm files (*.asm)", "all files (*)",
                                                "asm files for RGBDS 1.0 and later (*.asm)"}));
  EXPECT_EQ(dialog->selectedNameFilter(), "asm files (*.asm)");
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

  EXPECT_EQ(accept_as_the_user(*dialog), QDialog::Accepted);
  EXPECT_EQ(dialog->selectedFiles(), QStringList{QDir(folder.path()).filePath("1.asm")});
}

// The answer names the file type the user left chosen, in the very words the window
// offered it, so the window can tell which form to save; a cancelled dialog answers
// nothing.
TEST(SystemDialogsTest, SaveDialogAnswersWithTheChosenFileType) {
  const QTemporaryDir folder;
  const QString name = QDir(folder.path()).filePath("1.asm");
  struct Case {
    QString filter;  // empty: left as the dialog opened
    bool confirmed;
    QString answered_filter;
  };
  const Case cases[] = {
      {"", true, "asm files (*.asm)"},
      {"all files (*)", true, "all files (*)"},
      {"asm files for RGBDS 1.0 and later (*.asm)", true,
       "asm files for RGBDS 1.0 and later (*.asm)"},
      {"asm files for RGBDS 1.0 and later (*.asm)", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString() + (c.confirmed ? " confirmed" : " cancelled"));
    // The user, once the dialog is up: picks the type, keeps the proposed name in the
    // test's folder, and presses Save or Cancel.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      user.stop();
      dialog->setDirectory(folder.path());
      if (!c.filter.isEmpty()) dialog->selectNameFilter(c.filter);
      dialog->selectFile(SaveDialog::kProposedName);
      QDialog& shown = *dialog;  // the buttons' slots, public on QDialog
      if (c.confirmed) {
        shown.accept();
      } else {
        shown.reject();
      }
    });
    user.start(10);

    const std::optional<SaveAnswer> answer = SystemDialogs().ask_save_file_name(
        nullptr, SaveDialog::kProposedName, SaveDialog::kFilters);

    ASSERT_EQ(answer.has_value(), c.confirmed);
    if (!answer) continue;
    EXPECT_EQ(answer->file_name, name);
    EXPECT_EQ(answer->filter, c.answered_filter);
  }
}

TEST(SystemDialogsTest, OpenDialogProposesTheGivenNameAndAcceptsAnyName) {
  const QTemporaryDir folder;
  const QString missing = QDir(folder.path()).filePath("missing.lst");
  const std::unique_ptr<QFileDialog> dialog = make_open_file_dialog(nullptr, missing);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->selectedFiles(), QStringList{missing});

  EXPECT_EQ(accept_as_the_user(*dialog), QDialog::Accepted);
  // A missing file is the Open command's error to report, not the dialog's to refuse.
  EXPECT_EQ(dialog->selectedFiles(), QStringList{missing});
}

}  // namespace
}  // namespace talvex
