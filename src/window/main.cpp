// talvex: the window. Opens a listing, shows it converted into assembler source, and
// saves that source.

#include <QApplication>

#include "main_window.h"
#include "system_dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  talvex::SystemDialogs dialogs;
  TForm1 Form1(dialogs);
  dialogs.set_window(&Form1);
  Form1.show();
  // A listing named on the command line is opened at once.
  if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
    Form1.open_named(arguments.at(1));
  }
  // Closing the window, by Exit or its close box, ends the run at once.
  return QApplication::exec();
}
