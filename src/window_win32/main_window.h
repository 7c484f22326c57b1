#pragma once

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

#include "line_list_control.h"
#include "wait_cursor.h"
#include "window_core/window_core.h"

namespace talvex {

class Dialogs;

// The program's one window on Windows, `Form1` of the window's first design: the
// listing list (ListBox1) over the output list (ListBox2), each under its label, and
// the menu bar whose items run the window core's commands. Its caption, place, border
// and client area are the Qt window's; it is laid out at 120 pixels per inch and scaled
// to the pixels per inch of the monitor it is on, anew when it moves to another.
class MainWindow {
 public:
  // The ids of the menu items: none is IDOK or IDCANCEL (1, 2), which the dialog keys
  // (Return, Esc) send to the window.
  enum Item : int { kOpen = 100, kSave, kSymbols, kExit, kAbout, kSaveProject, kForm = 110 };
  // The item of the Form menu for the form choice `choice` (kFormChoices' order).
  [[nodiscard]] static Item form_item(std::size_t choice) noexcept {
    return static_cast<Item>(kForm + static_cast<int>(choice));
  }

  // Creates the window, not yet shown. Every dialog and box goes through `dialogs`;
  // `program_file` (UTF-8) names the program in the error report's caption.
  MainWindow(HINSTANCE instance, Dialogs& dialogs, const std::string& program_file);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  [[nodiscard]] HWND handle() const noexcept { return handle_; }
  [[nodiscard]] WindowCore& core() noexcept { return *core_; }
  [[nodiscard]] LineListControl& listing_control() noexcept { return *ListBox1; }
  [[nodiscard]] LineListControl& output_control() noexcept { return *ListBox2; }
  [[nodiscard]] HWND label(int number) const noexcept { return number == 1 ? Label1 : Label2; }
  [[nodiscard]] HFONT list_font() const noexcept { return list_font_; }
  // The pixels per inch the window is laid out for.
  [[nodiscard]] unsigned dpi() const noexcept { return dpi_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void run_item(int item);
  void open_dropped(HDROP drop);
  // Checks the Form item of the form the core shows.
  void show_form_choice();
  // Makes the fonts and places the controls for `dpi`, and sizes the window for its
  // client area there.
  void lay_out(unsigned dpi);

  HWND handle_ = nullptr;
  unsigned dpi_ = 0;
  HFONT window_font_ = nullptr;
  HFONT list_font_ = nullptr;
  WaitCursor busy_;
  std::unique_ptr<LineListControl> ListBox1;  // listing list
  std::unique_ptr<LineListControl> ListBox2;  // output list
  HWND Label1 = nullptr;                      // "Source:"
  HWND Label2 = nullptr;                      // "new source"
  HWND focused_ = nullptr;                    // the control that had the focus last
  std::unique_ptr<WindowCore> core_;
};

// Runs the message loop of the thread until the window is closed; gives the exit code.
int run_message_loop(HWND window);

}  // namespace talvex
