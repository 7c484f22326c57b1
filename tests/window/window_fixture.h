#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "main_window.h"
#include "scripted_dialogs.h"
#include "shown_lines.h"

namespace talvex::testing {

using Lines = std::vector<std::string>;

// The worked example: a jump forward, a relative jump back and a call out of the
// listing, so both passes and the label lines are exercised.
namespace example {
inline constexpr std::string_view kListing =
    "     0150 C3 53 01     jp   0153\r\n"
    "     0153 AF           xor  a\r\n"
    "     0154 20 FD        jr   nz,0153\r\n"
    "     0156 CD 00 40     call 4000\r\n"
    "     0159 D9           reti\r\n";
extern const Lines kListingLines;
extern const Lines kOutput;
// What Save writes for it, in the classic form and in the modern one, which defines the
// call's target outside the listing and places the code at its address.
inline constexpr std::string_view kSourceFile =
    " jp   L0153\r\nL0153:\r\n xor  a\r\n jr   nz,L0153\r\n call L4000\r\n reti\r\n";
inline constexpr std::string_view kModernSourceFile =
    "SECTION \"code_0150\", ROM0[$0150]\r\n jp   L0153\r\nL0153:\r\n xor  a,a\r\n"
    " jr   nz,L0153\r\n call L4000\r\n reti\r\nDEF L4000 EQU $4000\r\n";
}  // namespace example

// A fresh window with scripted dialogs, and a folder for the files a test reads and
// writes. Every test also checks that no dialog or box was shown under the busy cursor
// and that the cursor is gone at the end.
class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // The full name of `name` in the test's folder.
  [[nodiscard]] QString file(const QString& name) const { return folder_.filePath(name); }
  QString write_file(const QString& name, std::string_view bytes) const;
  [[nodiscard]] static std::string read_file(const QString& name);

  // Opens `name` through the Open menu item, as a user would.
  void open(const QString& name);
  // Saves through the Save menu item into `name`, with the file type `filter` (empty:
  // the one the dialog opens with).
  void save(const QString& name, const QString& filter = {});

  QTemporaryDir folder_;
  ScriptedDialogs dialogs_;
  TForm1 form_{dialogs_};
};

// `lines` followed by `count` end markers.
[[nodiscard]] Lines with_end_markers(Lines lines, int count);

}  // namespace talvex::testing
