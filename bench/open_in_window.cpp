// talvex-bench-open: times the window's Open of one listing, from choosing the
// command to both lists painted with their new lines, as the user sees it. The open
// dialog is answered with the listing's name. Prints the seconds, the source and
// output line counts, on one line; runs on Qt's offscreen platform unless told not to.
// A second argument chooses the File menu's Form before the Open, by its place (0 the
// classic form, 1 modern, listed, 2 modern, traced).

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "line_list_view.h"
#include "listing_chooser.h"
#include "main_window.h"
#include "qt_text.h"

namespace {

constexpr int kGiveUpMilliseconds = 120'000;

// Notes when a list view's area has been painted.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(QAbstractItemView* view) : view_(view) {
    view_->viewport()->installEventFilter(this);
  }
  void reset() noexcept { painted_ = false; }
  [[nodiscard]] bool painted() const noexcept { return painted_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_->viewport() && event->type() == QEvent::Paint) painted_ = true;
    return false;
  }

 private:
  QAbstractItemView* view_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: talvex-bench-open LISTING [FORM]\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  talvex::ListingChooser dialogs(
      talvex::core_text(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()));
  TForm1 form(dialogs);
  if (argc == 3) form.FormClick(std::strtoul(argv[2], nullptr, 10));
  PaintWatch source_painted(form.ListBox1);
  PaintWatch output_painted(form.ListBox2);
  form.show();
  // The window is up and painted, empty, before the clock starts.
  QElapsedTimer settle;
  settle.start();
  while (!(source_painted.painted() && output_painted.painted()) && settle.elapsed() < 10'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  source_painted.reset();
  output_painted.reset();

  QElapsedTimer clock;
  clock.start();
  form.d1->trigger();  // File, Open, as the user chooses it
  while (!(source_painted.painted() && output_painted.painted()) &&
         clock.elapsed() < kGiveUpMilliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  if (dialogs.error()) {
    std::fprintf(stderr, "talvex-bench-open: %s\n", dialogs.error()->c_str());
    return 1;
  }
  if (!(source_painted.painted() && output_painted.painted())) {
    std::fputs("talvex-bench-open: the lists were not painted in time\n", stderr);
    return 1;
  }
  std::printf("%.6f %d %d\n", seconds, form.ListBox1->model()->rowCount(),
              form.ListBox2->model()->rowCount());
  return 0;
}
