// The system's dialogs and boxes as the user gets them, looked at without a person.

#include "system_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "config_home.h"
#include "qt_text.h"
#include "support/open_watch.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"
#include "window_core/window_core.h"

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

// Types `name` into the dialog's file name box key by key, as the user does, and lets
// the dialog do what it does meanwhile: list `folder` to complete the name in it. Gives
// false if the folder is not listed, or the box does not show the name then (the name
// of a file that is there may be shown without its folder, which the dialog moved to).
bool type_file_name(QFileDialog& dialog, const QString& name, const QString& folder) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (model == nullptr || edit == nullptr) return false;
  const QSignalSpy listed(model, &QFileSystemModel::directoryLoaded);
  edit->clear();
  QTest::keyClicks(edit, name);
  const QDeadlineTimer deadline(std::chrono::seconds(10));
  while (std::none_of(listed.begin(), listed.end(), [&](const QList<QVariant>& signal) {
    return signal.at(0).toString() == folder;
  })) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  // The listing reaches the model in the same queue as this signal, so it is handled.
  QCoreApplication::processEvents();
  return edit->text().endsWith(QFileInfo(name).fileName());
}

struct FileDialogKind {
  const char* name;
  std::unique_ptr<QFileDialog> (*make)();
};

const FileDialogKind kFileDialogs[] = {
    {"Open", [] { return make_open_file_dialog(nullptr, {}); }},
    {"Save",
     [] {
       return make_save_file_dialog(nullptr, {"", "1.asm", WindowCore::save_file_types()});
     }},
    {"Symbols",
     [] {
       return make_symbol_file_dialog(
           nullptr, {{"", "", WindowCore::symbol_file_types()}, "", "1", false});
     }},
};

QString qt_name(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

constexpr std::chrono::seconds kDialogTimeLimit{20};

// Qt's dialogs name and draw a file by its type, which Qt finds by reading the file's
// first bytes when its name does not tell it, in the window's own thread.
TEST(FileDialogTypingTest, ListsAFolderWithoutOpeningAnyOfItsFiles) {
  for (const FileDialogKind& kind : kFileDialogs) {
    SCOPED_TRACE(kind.name);
    const testing::TempFolder folder;
    folder.write("listing", "     0150 C3 53 01     jp   0153\r\n");  // only its bytes tell a type
    folder.write("game.lst", "     0153 AF           xor  a\r\n");
    folder.write("1.asm", " xor  a\r\n");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);  // opening it would wait
    testing::OpenWatch watch(folder.path());
    const testing::Watchdog watchdog(std::string(kind.name) + " dialog listing a folder",
                                     kDialogTimeLimit);
    const std::unique_ptr<QFileDialog> dialog = kind.make();
    dialog->open();
    const QString path = QString::fromStdString(folder.path().string());

    EXPECT_TRUE(type_file_name(*dialog, path + "/l", path));
    EXPECT_EQ(watch.opened(), std::set<std::string>{});
  }
}

// Root may read /proc/kmsg, whose read waits for the next kernel message, and /dev/zero
// never ends: the name of either, typed, must leave the dialog taking keys.
TEST(FileDialogTypingTest, ANameUnderProcOrDevLeavesTheDialogTakingKeys) {
  for (const FileDialogKind& kind : kFileDialogs) {
    for (const char* name : {"/proc/kmsg", "/dev/zero"}) {
      SCOPED_TRACE(std::string(kind.name) + " " + name);
      const testing::Watchdog watchdog(std::string(kind.name) + " dialog given " + name,
                                       kDialogTimeLimit);
      const std::unique_ptr<QFileDialog> dialog = kind.make();
      dialog->open();
      const QString typed = QString::fromLatin1(name);

      EXPECT_TRUE(type_file_name(*dialog, typed, QFileInfo(typed).path()));
    }
  }
}

TEST(SystemDialogsTest, AboutBoxShowsTheContactAddressWithOneOkButton) {
  const std::unique_ptr<QMessageBox> box = make_about_box();
  EXPECT_EQ(box->windowTitle(), "Information");
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->text(), "talvex@example.org");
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
  const std::unique_ptr<QFileDialog> dialog = make_save_file_dialog(
      nullptr, {folder.path().toStdString(), "1.asm", WindowCore::save_file_types()});
  EXPECT_EQ(dialog->nameFilters(), (QStringList{"asm files (*.asm)", "all files (*)",
                                                "asm files for RGBDS 1.0 and later (*.asm)"}));
  EXPECT_EQ(dialog->selectedNameFilter(), "asm files (*.asm)");
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

  EXPECT_EQ(accept_as_the_user(*dialog), QDialog::Accepted);
  EXPECT_EQ(dialog->selectedFiles(), QStringList{QDir(folder.path()).filePath("1.asm")});
}

// The dialog opens with the file type the window core chose: that of the form shown.
TEST(SystemDialogsTest, SaveDialogOpensWithTheFileTypeGiven) {
  const QTemporaryDir folder;
  const std::unique_ptr<QFileDialog> dialog = make_save_file_dialog(
      nullptr, {folder.path().toStdString(), "1.asm", WindowCore::save_file_types(), 2});
  EXPECT_EQ(dialog->selectedNameFilter(), "asm files for RGBDS 1.0 and later (*.asm)");
}

// The answer names the file type the user left chosen, by its place among those the
// window offered, so the window can tell which form to save; a cancelled dialog answers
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
      if (!c.filter.isEmpty()) dialog->selectNameFilter(c.filter);
      QDialog& shown = *dialog;  // the buttons' slots, public on QDialog
      if (c.confirmed) {
        shown.accept();
      } else {
        shown.reject();
      }
    });
    user.start(10);

    const std::optional<SaveAnswer> answer = SystemDialogs().ask_save_file_name(
        {folder.path().toStdString(), "1.asm", WindowCore::save_file_types()});

    ASSERT_EQ(answer.has_value(), c.confirmed);
    if (!answer) continue;
    EXPECT_EQ(answer->file_name, name.toStdString());
    EXPECT_EQ(WindowCore::save_file_types().at(answer->file_type).text,
              c.answered_filter.toStdString());
  }
}

TEST(SystemDialogsTest, OpenDialogProposesTheGivenNameAndAcceptsAnyName) {
  const QTemporaryDir folder;
  const QString missing = QDir(folder.path()).filePath("missing.lst");
  const std::unique_ptr<QFileDialog> dialog =
      make_open_file_dialog(nullptr, {folder.path().toStdString(), missing.toStdString(), {}});
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->selectedFiles(), QStringList{missing});

  EXPECT_EQ(accept_as_the_user(*dialog), QDialog::Accepted);
  // A missing file is the Open command's error to report, not the dialog's to refuse.
  EXPECT_EQ(dialog->selectedFiles(), QStringList{missing});
}

// The symbol file dialog, titled "Symbols", shows the file in use and its listing, and
// answers with the file chosen, with an empty name for its button "No symbol file", and
// with nothing when cancelled; with the bank typed and the check box.
TEST(SystemDialogsTest, SymbolFileDialogAnswersAFileNoneOrNothingWithTheBank) {
  const testing::TempFolder folder;
  const std::string symbols = folder.write("game.sym", "00:0150 Start\n");
  enum class Press { kOpen, kNone, kCancel };
  struct Case {
    const char* name;
    Press press;
    std::optional<SymbolsAnswer> answer;
  };
  const Case cases[] = {
      {"a file", Press::kOpen, SymbolsAnswer{symbols, "2,7", true}},
      {"none", Press::kNone, SymbolsAnswer{"", "2,7", true}},
      {"cancelled", Press::kCancel, std::nullopt},
  };
  const std::string in_use = folder.file("old.sym");
  const std::string listing = folder.file("game.lst");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      user.stop();
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Symbols"));
      const auto* shown_in_use = dialog->findChild<QLabel*>(QStringLiteral("inUse"));
      ASSERT_NE(shown_in_use, nullptr);
      EXPECT_EQ(shown_in_use->text(),
                QStringLiteral("In use: %1 (for %2)").arg(qt_name(in_use), qt_name(listing)));
      auto* bank = dialog->findChild<QLineEdit*>(QStringLiteral("bank"));
      auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("keep"));
      ASSERT_NE(bank, nullptr);
      ASSERT_NE(keep, nullptr);
      EXPECT_EQ(bank->text(), QStringLiteral("1"));
      EXPECT_FALSE(keep->isChecked());
      bank->setText(QStringLiteral("2,7"));
      keep->setChecked(true);
      QDialog& shown = *dialog;  // the buttons' slots, public on QDialog
      switch (c.press) {
        case Press::kOpen:
          dialog->selectFile(qt_name(symbols));
          shown.accept();
          break;
        case Press::kNone:
          dialog->findChild<QAbstractButton*>(QStringLiteral("noSymbolFile"))->click();
          break;
        case Press::kCancel:
          shown.reject();
          break;
      }
    });
    user.start(10);

    const std::optional<SymbolsAnswer> answer = SystemDialogs().ask_symbols(
        {{folder.path().string(), in_use, WindowCore::symbol_file_types()}, listing, "1", false});

    ASSERT_EQ(answer.has_value(), c.answer.has_value());
    if (answer) {
      EXPECT_EQ(answer->file_name, c.answer->file_name);
      EXPECT_EQ(answer->bank, c.answer->bank);
      EXPECT_EQ(answer->keep, c.answer->keep);
    }
  }
}

// Every file dialog starts in the folder the window core gives, whatever folder the
// user visited in the last one, and none stores that folder, or anything else, in the
// user's settings (Qt's own dialog writes QtProject.conf when it goes, unless told not
// to).
TEST(SystemDialogsTest, FileDialogsStartInTheFolderGivenAndStoreNothing) {
  const SystemDialogs dialogs;  // as the program makes them
  const testing::TempFolder given;
  const testing::TempFolder visited;
  for (const FileDialogKind& kind : kFileDialogs) {
    SCOPED_TRACE(kind.name);
    {
      const std::unique_ptr<QFileDialog> dialog = kind.make();
      dialog->setDirectory(qt_name(visited.path()));
      dialog->open();
      dialog->reject();
    }
    FileQuestion question{given.path().string(), "", {}};
    for (const auto make : {make_open_file_dialog, make_save_file_dialog,
                            make_project_folder_dialog, make_rom_file_dialog}) {
      const std::unique_ptr<QFileDialog> dialog = make(nullptr, question);
      EXPECT_EQ(dialog->directory().absolutePath(), qt_name(given.path()));
    }
    EXPECT_EQ(make_symbol_file_dialog(nullptr, {question, "", "1", false})
                  ->directory()
                  .absolutePath(),
              qt_name(given.path()));
  }
  EXPECT_FALSE(std::filesystem::exists(testing::config_home() / "QtProject.conf"));
  EXPECT_TRUE(std::filesystem::is_empty(testing::config_home()));
}

// Save as project...: Qt's own dialogs, one that takes only a folder, one for the ROM
// titled so that takes only an existing file, and the question whether to copy it.
TEST(SystemDialogsTest, ProjectDialogsTakeAFolderThenARomAndAskWhetherToCopyIt) {
  const std::unique_ptr<QFileDialog> folder = make_project_folder_dialog(nullptr, {});
  EXPECT_TRUE(folder->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
  const std::unique_ptr<QFileDialog> rom =
      make_rom_file_dialog(nullptr, {"", "", WindowCore::rom_file_types()});
  EXPECT_TRUE(rom->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(rom->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(rom->windowTitle(), qt_text(kProjectRomCaption));
  EXPECT_EQ(rom->nameFilters().value(0), "Game Boy ROMs (*.gb *.gbc)");
  const std::unique_ptr<QMessageBox> copy = make_copy_rom_box(nullptr);
  EXPECT_EQ(copy->standardButtons(), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(copy->text(), qt_text(kCopyRomQuestion));
}

// The title bar shows the box's caption whole, however short its message: the box is
// at least as wide as the caption and the title bar's buttons.
TEST(SystemDialogsTest, ErrorBoxIsWideEnoughForItsCaption) {
  const QString caption = QStringLiteral("Talvex-with-a-long-program-name");
  const std::unique_ptr<QMessageBox> box = make_error_box(nullptr, caption, "Disk full.");
  box->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  const int caption_width =
      QFontMetrics(QApplication::font("QWorkspaceTitleBar")).horizontalAdvance(caption);
  EXPECT_GT(box->width(), caption_width + 100);
  box->accept();
}

}  // namespace
}  // namespace talvex
