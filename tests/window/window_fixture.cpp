#include "window_fixture.h"

#include <QAction>
#include <QApplication>

namespace talvex::testing {

WindowTest::WindowTest() {
  dialogs_.is_busy = [] { return QApplication::overrideCursor() != nullptr; };
}

void WindowTest::TearDown() {
  EXPECT_EQ(dialogs_.shown_while_busy, 0) << "a dialog or box came up under the busy cursor";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor outlived the command";
  // A cursor left behind would fail every later test too.
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

void WindowTest::open(const std::string& name) {
  dialogs_.open_answers.emplace_back(name);
  form_.d1->trigger();
}

void WindowTest::save(const std::string& name, std::size_t type) {
  dialogs_.save_answers.emplace_back(SaveAnswer{name, type});
  form_.Save1->trigger();
}

}  // namespace talvex::testing
