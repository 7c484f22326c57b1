#pragma once

#include <QMainWindow>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "converter/converted_listing.h"
#include "converter/listing_text.h"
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

// The program's one window. It shows the listing list (ListBox1), the listing as loaded,
// over the output list (ListBox2), its converted source, and runs the four commands of
// its menu: Open, Save, Exit and About. The parts bear the names of the window's first
// design (ListBox1, BitBtn2Click, ...), which its users and tests know it by.
// The class is called TForm1 because the window's description names it so.
// The lists are not copies of lines: the listing is held once, as its file's bytes,
// and the source rows are converted when they are shown. Every file dialog and message
// box goes through the Dialogs it is given.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(talvex::Dialogs& dialogs, QWidget* parent = nullptr);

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

  // The conversion run: every run appends the end marker to the listing list and makes
  // the output list anew, without the end markers that Saves had appended to it.
  void run_conversion() noexcept;

  // A loaded listing and its source, together so the source never outlives its lines.
  struct Loaded {
    talvex::ListingText listing;
    talvex::ConvertedListing source;
  };

  talvex::Dialogs& dialogs_;
  std::unique_ptr<Loaded> loaded_;
  // The end markers that each run appended to the listing list, below the listing's
  // lines, and that each Save appended to the output list, below the source. Kept on
  // purpose (tests OpenCommandTest.CancelledAfterALoadAddsAnEndMarkerAndGivesTheSameOutput,
  // SaveCommandTest.TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers).
  std::size_t listing_end_markers_ = 0;
  std::size_t output_end_markers_ = 0;
  talvex::LineListModel* listing_model_ = nullptr;
  talvex::LineListModel* output_model_ = nullptr;

 public:
  // The parts of the window, owned by it and living as long as it does.
  talvex::LineListView* ListBox1 = nullptr;  // listing list
  talvex::LineListView* ListBox2 = nullptr;  // output list
  QLabel* Label1 = nullptr;                  // "Source:"
  QLabel* Label2 = nullptr;                  // "new source"
  talvex::OpenDialog OpenDialog1;
  talvex::SaveDialog SaveDialog1;
  QMenuBar* MainMenu1 = nullptr;
  QAction* d1 = nullptr;  // "Open"
  QMenu* File1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* N1 = nullptr;  // separator
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
};
