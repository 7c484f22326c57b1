// talvex.exe: the window on Windows. Opens a listing, shows it converted into assembler
// source, and saves that source. A listing named on the command line (or dropped on
// the program's icon, which names it there) is opened at once.

#include <windows.h>

#include <shellapi.h>

#include "files/win32_names.h"
#include "main_window.h"
#include "system_dialogs.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show) {
  talvex::SystemDialogs dialogs;
  talvex::MainWindow Form1(instance, dialogs, {});
  dialogs.set_owner(Form1.handle());
  ::ShowWindow(Form1.handle(), show);
  ::UpdateWindow(Form1.handle());
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments != nullptr && count > 1) Form1.core().open_file(talvex::utf8_of(arguments[1]));
  ::LocalFree(arguments);
  return talvex::run_message_loop(Form1.handle());
}
