// talvex-snapshot: opens a listing in the window as the Open command does and saves a
// picture of the window, for tools/screenshot. Not installed.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWindow>
#include <cstdio>

#include "FileDialog.h"
#include "dialogs.h"

namespace {

// Confirms the one listing in the open dialog; any other box is a failure to tell.
class ListingChooser final : public talvex::Dialogs {
 public:
  explicit ListingChooser(QString listing) : listing_(std::move(listing)) {}

  std::optional<QString> ask_open_file_name(QWidget* /*parent*/, const QString& /*proposed*/) override {
    return listing_;
  }
  std::optional<QString> ask_save_file_name(QWidget* /*parent*/, const QString& /*proposed*/,
                                            const QStringList& /*filters*/) override {
    return std::nullopt;
  }
  void show_about() override {}
  void show_error(QWidget* /*parent*/, const QString& /*caption*/, const QString& text) override {
    std::fprintf(stderr, "talvex-snapshot: %s\n", qPrintable(text));
    failed_ = true;
  }

  [[nodiscard]] bool failed() const noexcept { return failed_; }

 private:
  QString listing_;
  bool failed_ = false;
};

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
  ListingChooser chooser(arguments[1]);
  TForm1 form(chooser);
  form.show();
  wait_until_exposed(form);

  form.d1->trigger();
  if (chooser.failed()) return 1;
  QApplication::processEvents();

  if (!form.grab().save(arguments[2])) {
    std::fprintf(stderr, "talvex-snapshot: cannot write %s\n", qPrintable(arguments[2]));
    return 1;
  }
  return 0;
}
