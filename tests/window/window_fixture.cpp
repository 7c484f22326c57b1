#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>

namespace talvex::testing {

const Lines example::kListingLines = {
    "     0150 C3 53 01     jp   0153",    "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153", "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",         "end"};
const Lines example::kOutput = {" jp   L0153",    "L0153:",      " xor  a",
                                " jr   nz,L0153", " call L4000", " reti"};

void WindowTest::TearDown() {
  EXPECT_EQ(dialogs_.shown_while_busy, 0) << "a dialog or box came up under the busy cursor";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor outlived the command";
  // A cursor left behind would fail every later test too.
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

QString WindowTest::write_file(const QString& name, std::string_view bytes) const {
  QFile out(file(name));
  EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return out.fileName();
}

std::string WindowTest::read_file(const QString& name) {
  QFile in(name);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return in.readAll().toStdString();
}

void WindowTest::open(const QString& name) {
  dialogs_.open_answers.emplace_back(name);
  form_.d1->trigger();
}

void WindowTest::save(const QString& name, const QString& filter) {
  dialogs_.save_answers.emplace_back(SaveAnswer(name, filter));
  form_.Save1->trigger();
}

Lines with_end_markers(Lines lines, int count) {
  for (int i = 0; i < count; ++i) lines.emplace_back("end");
  return lines;
}

}  // namespace talvex::testing
