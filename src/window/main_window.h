#pragma once

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QString>
#include <memory>

#include "line_list_model.h"
#include "shown_line_list.h"
#include "window_core/busy_cursor.h"
#include "window_core/window_core.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace talvex {
class Dialogs;
class LineListView;
}  // namespace talvex

// The program's one window, the Qt front end of the window core. It shows the listing
// list (ListBox1), the listing as loaded, over the output list (ListBox2), its
// converted source, and runs the commands of its menu: Open, Save, Symbols…, Form, Exit and
// About. The parts bear the names of the window's first design (ListBox1, BitBtn2Click,
// ...), which its users and tests know it by. The class is called TForm1 because the
// window's description names it so. What the commands do and keep is the core's; every
// file dialog and message box goes through the Dialogs it is given.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(talvex::Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // The commands, each run to its end before the window takes further input. `sender`
  // is the menu item that ran it.
  void BitBtn3Click(QObject* sender);  // Save
  void BitBtn2Click(QObject* sender);  // Open
  void SaveProject1Click(QObject* sender);
  void Symbols1Click(QObject* sender);
  // File, Form: the form choice `choice`, an index into kFormChoices.
  void FormClick(std::size_t choice);
  void About1Click(QObject* sender);
  void Exit1Click(QObject* sender);

  // Opens the listing `file_name` (named on the command line, or dropped on the window)
  // without the dialog; a relative name is taken from the current folder.
  void open_named(const QString& file_name);

  [[nodiscard]] talvex::WindowCore& core() noexcept { return *core_; }

 protected:
  // A file dropped on the window is opened; of several, the first.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Checks the Form item of the form the core shows.
  void show_form_choice();
  // The application's cursor, the busy one while a command works.
  class OverrideCursor final : public talvex::BusyCursor {
   public:
    void show_busy() override;
    void show_normal() override;
  };

  OverrideCursor busy_cursor_;
  talvex::ShownLineList listing_display_;
  talvex::ShownLineList output_display_;
  std::unique_ptr<talvex::WindowCore> core_;
  talvex::LineListModel* listing_model_;  // owned by the window, as its views are
  talvex::LineListModel* output_model_;

 public:
  // The parts of the window, owned by it and living as long as it does.
  talvex::LineListView* ListBox1 = nullptr;  // listing list
  talvex::LineListView* ListBox2 = nullptr;  // output list
  QLabel* Label1 = nullptr;                  // "Source:"
  QLabel* Label2 = nullptr;                  // "new source"
  QMenuBar* MainMenu1 = nullptr;
  QAction* d1 = nullptr;  // "Open"
  QMenu* File1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveProject1 = nullptr;  // "Save as project..."
  QAction* Symbols1 = nullptr;
  QMenu* Form1 = nullptr;            // "Form": one checked item a form, kFormChoices' order
  QList<QAction*> FormItems;
  QAction* N1 = nullptr;  // separator
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
};
