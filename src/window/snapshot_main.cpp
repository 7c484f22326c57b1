// talvex-snapshot: opens a listing in the window as the Open command does and saves a
// picture of the window, for tools/screenshot. Not installed.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWindow>
#include <cstdio>

#include "listing_chooser.h"
#include "main_window.h"
#include "qt_text.h"

namespace {

constexpr int kExposeWaitMs = 5000;

void wait_until_exposed(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
    if (waited.elapsed() > kExposeWaitMs) return;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: talvex-snapshot LISTING PICTURE.png\n");
    return 2;
  }
  talvex::ListingChooser chooser(talvex::core_text(arguments[1]));
  TForm1 form(chooser);
  form.show();
  wait_until_exposed(form);

  form.d1->trigger();
  if (chooser.error()) {
    std::fprintf(stderr, "talvex-snapshot: %s\n", chooser.error()->c_str());
    return 1;
  }
  QApplication::processEvents();

  if (!form.grab().save(arguments[2])) {
    std::fprintf(stderr, "talvex-snapshot: cannot write %s\n", qPrintable(arguments[2]));
    return 1;
  }
  return 0;
}
