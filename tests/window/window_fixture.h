#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "FileDialog.h"
#include "scripted_dialogs.h"

namespace talvex::testing {

// The worked example: a jump forward, a relative jump back and a call out of the
// listing, so both passes and the label lines are exercised.
namespace example {
inline constexpr std::string_view kListing =
    "     0150 C3 53 01     jp   0153\r\n"
    "     0153 AF           xor  a\r\n"
    "     0154 20 FD        jr   nz,0153\r\n"
    "     0156 CD 00 40     call 4000\r\n"
    "     0159 D9           reti\r\n";
extern const std::vector<std::string> kSource;
extern const std::vector<std::string> kIntermediate;
extern const std::vector<std::string> kTargets;
extern const std::vector<std::string> kOutput;
// What Save writes for it.
inline constexpr std::string_view kSourceFile =
    " jp   L0153\r\nL0153:\r\n xor  a\r\n jr   nz,L0153\r\n call L4000\r\n reti\r\n";
}  // namespace example

// A fresh window with scripted dialogs, and a folder for the files a test reads and
// writes.
class WindowTest : public ::testing::Test {
 protected:
  // The full name of `name` in the test's folder.
  [[nodiscard]] QString file(const QString& name) const { return folder_.filePath(name); }
  QString write_file(const QString& name, std::string_view bytes) const;
  [[nodiscard]] static std::string read_file(const QString& name);

  // Opens `name` through the Open menu item, as a user would.
  void open(const QString& name);
  // Saves through the Save menu item into `name`.
  void save(const QString& name);

  QTemporaryDir folder_;
  ScriptedDialogs dialogs_;
  TForm1 form_{dialogs_};
};

// Every line of a list, for comparing a whole list in one assertion.
std::vector<std::string> lines_of(const LineList& list);

}  // namespace talvex::testing
