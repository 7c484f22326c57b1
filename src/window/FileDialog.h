#pragma once

#include <QMainWindow>
#include <functional>
#include <string_view>

#include "converter/conversion_run.h"
#include "file_dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace talvex {
class Dialogs;
class LineListModel;
class LineListView;
}  // namespace talvex

// The program's one window. It holds the four line lists of the conversion run, the
// whole state of the program, shows the source list (ListBox1) over the output list
// (ListBox2), and runs the four commands of its menu: Open, Save, Exit and About.
// Every file dialog and message box goes through the Dialogs it is given.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(talvex::Dialogs& dialogs, QWidget* parent = nullptr);

  [[nodiscard]] const talvex::LineLists& lists() const noexcept { return lists_; }

  // The commands, each run to its end before the window takes further input. `sender`
  // is the menu item that ran it.
  void BitBtn3Click(QObject* sender);  // Save
  void BitBtn2Click(QObject* sender);  // Open
  void About1Click(QObject* sender);
  void Exit1Click(QObject* sender);

 private:
  // Runs a command that changes the lists shown by `models`. A failure ends it where it
  // arose, keeps what it did, and is shown by the error report.
  void run_command(std::initializer_list<talvex::LineListModel*> models,
                   const std::function<void()>& command);
  void report_error(std::string_view message);

  talvex::Dialogs& dialogs_;
  talvex::LineLists lists_;
  talvex::LineListModel* source_model_ = nullptr;
  talvex::LineListModel* output_model_ = nullptr;

 public:
  // The parts of the window, owned by it and living as long as it does.
  talvex::LineListView* ListBox1 = nullptr;  // source list
  talvex::LineListView* ListBox2 = nullptr;  // output list
  QLabel* Label1 = nullptr;            // "Source:"
  QLabel* Label2 = nullptr;            // "new source"
  talvex::OpenDialog OpenDialog1;
  talvex::SaveDialog SaveDialog1;
  talvex::LineList& ListBox3;  // target list, never shown
  QMenuBar* MainMenu1 = nullptr;
  QAction* d1 = nullptr;               // "Open"
  QMenu* File1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* N1 = nullptr;               // separator
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  talvex::LineList& ListBox4;  // intermediate list, never shown
};
