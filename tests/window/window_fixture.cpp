#include "window_fixture.h"

#include <QAction>
#include <QFile>

namespace talvex::testing {

const std::vector<std::string> example::kSource = {
    "     0150 C3 53 01     jp   0153",   "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153", "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",         "end"};
const std::vector<std::string> example::kIntermediate = {
    "0150 jp   0153", "0153 xor  a", "0154 jr   nz,0153", "0156 call 4000", "0159 reti", "end"};
const std::vector<std::string> example::kTargets = {"0153", "0153", "4000", "end"};
const std::vector<std::string> example::kOutput = {
    " jp   L0153", "L0153:", " xor  a", " jr   nz,L0153", " call L4000", " reti"};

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

void WindowTest::save(const QString& name) {
  dialogs_.save_answers.emplace_back(name);
  form_.Save1->trigger();
}

std::vector<std::string> lines_of(const LineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list.at(i));
  return lines;
}

}  // namespace talvex::testing
