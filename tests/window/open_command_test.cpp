// The Open command through the window's menu: load, convert, and the error report.

#include <sys/stat.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QScrollBar>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "line_list_view.h"
#include "support/watchdog.h"
#include "window_fixture.h"

namespace talvex::testing {
namespace {

using OpenCommandTest = WindowTest;

// A listing line in the debugger's columns.
std::string listing_line(int address, const std::string& opcode, const std::string& instruction) {
  char place[5];
  std::snprintf(place, sizeof place, "%04X", static_cast<unsigned>(address));
  std::string line = "     " + std::string(place) + " " + opcode;
  line.resize(23, ' ');
  return line + instruction;
}

// The lines of a file written by Save.
Lines file_lines(const std::string& bytes) {
  Lines lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end == std::string::npos ? bytes.size() : end + 2;
  }
  return lines;
}

TEST_F(OpenCommandTest, LoadsTheListingAndShowsItAndItsSource) {
  open(write_file("example.lst", example::kListing));

  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OpenCommandTest, CancelledAtStartConvertsTheEmptySourceList) {
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();

  EXPECT_EQ(shown_lines(*form_.ListBox1), Lines{"end"});
  EXPECT_EQ(shown_lines(*form_.ListBox2), Lines{});
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OpenCommandTest, CancelledAfterALoadAddsAnEndMarkerAndGivesTheSameOutput) {
  open(write_file("example.lst", example::kListing));
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();

  EXPECT_EQ(shown_lines(*form_.ListBox1), with_end_markers(example::kListingLines, 1));
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
}

// Every run makes the output list anew: the end markers that Saves appended go, whether
// the dialog was confirmed or cancelled.
TEST_F(OpenCommandTest, EveryRunDropsTheEndMarkersThatSavesAppended) {
  const QString listing = write_file("example.lst", example::kListing);
  open(listing);
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
    save(file("1.asm"));
    save(file("1.asm"));
    ASSERT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 2));

    if (confirmed) {
      open(listing);
    } else {
      dialogs_.open_answers.emplace_back(std::nullopt);
      form_.d1->trigger();
    }

    EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
  }
  // The confirmed load replaced the listing list, end markers and all.
  EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
}

// The second listing takes the place of the first in both lists; nothing of the first
// is shown or converted any more.
TEST_F(OpenCommandTest, ASecondListingReplacesTheFirst) {
  open(write_file("example.lst", example::kListing));
  const std::string second = listing_line(0x0200, "18 FE", "jr   0200") + "\r\n";
  open(write_file("second.lst", second));

  EXPECT_EQ(shown_lines(*form_.ListBox1),
            (Lines{listing_line(0x0200, "18 FE", "jr   0200"), "end"}));
  EXPECT_EQ(shown_lines(*form_.ListBox2), (Lines{"L0200:", " jr   L0200"}));
}

// Wherever the lists were scrolled to, a listing opened shows both from their first
// line; an Open that fails leaves them where they were. The listing is many pages long,
// so that no list falls back to its top for want of lines.
TEST_F(OpenCommandTest, AListingOpenedShowsBothListsFromTheirFirstLine) {
  std::string listing;
  for (int i = 0; i < 2000; ++i) listing += listing_line(0x0150 + i, "00", "nop") + "\r\n";
  const QString name = write_file("long.lst", listing);
  open(name);
  const auto tops = [this] {
    return std::pair{form_.ListBox1->verticalScrollBar()->value(),
                     form_.ListBox2->verticalScrollBar()->value()};
  };
  form_.ListBox1->scrollToBottom();
  form_.ListBox2->scrollToBottom();
  const auto bottoms = tops();
  ASSERT_GT(bottoms.first, 1000);
  ASSERT_GT(bottoms.second, 1000);

  open(file("missing.lst"));
  ASSERT_EQ(dialogs_.errors.size(), 1U);
  EXPECT_EQ(tops(), bottoms) << "a failed Open kept the lists where they were";

  open(name);
  EXPECT_EQ(tops(), (std::pair{0, 0}));
  EXPECT_EQ(shown_lines(*form_.ListBox1).front(), listing_line(0x0150, "00", "nop"));
  EXPECT_EQ(shown_lines(*form_.ListBox2).front(), " nop");
}

TEST_F(OpenCommandTest, ProposesTheLastConfirmedNameAgain) {
  const QString first = write_file("first.lst", example::kListing);
  const QString missing = file("missing.lst");
  open(first);
  dialogs_.open_answers.emplace_back(std::nullopt);
  form_.d1->trigger();
  open(missing);  // fails to load, but the user did confirm the name
  open(first);

  EXPECT_EQ(dialogs_.open_proposals, (std::vector<QString>{"", first, first, missing}));
}

// A name that cannot be opened ends the command before the run: every list keeps its
// lines, and the next command works as usual. Only a regular file is read: a pipe with
// no writer or a device that never ends would keep the window waiting.
TEST_F(OpenCommandTest, FailureKeepsTheListsAndIsReported) {
  const QString listing = write_file("example.lst", example::kListing);
  const QString pipe = file("pipe.lst");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const Watchdog watchdog("Open of a file that is not a regular one", std::chrono::seconds(20));
  for (const QString& name : {file("missing.lst"), folder_.path(), pipe, QString("/dev/zero")}) {
    SCOPED_TRACE(name.toStdString());
    open(listing);
    dialogs_.errors.clear();
    // A Save leaves an end marker in the output list that a run would have removed.
    save(file("saved.asm"));

    open(name);

    ASSERT_EQ(dialogs_.errors.size(), 1U);
    // The caption is the title of the program file that runs the tests.
    EXPECT_EQ(dialogs_.errors[0].caption, "talvex_window_tests");
    EXPECT_EQ(dialogs_.errors[0].text, "Cannot open file " + name + ".");
    EXPECT_EQ(shown_lines(*form_.ListBox1), example::kListingLines);
    EXPECT_EQ(shown_lines(*form_.ListBox2), with_end_markers(example::kOutput, 1));
  }
  open(listing);
  EXPECT_EQ(shown_lines(*form_.ListBox2), example::kOutput);
}

// The output list is converted as it is shown, Save converts the listing anew: both
// must come to the same lines, however far apart a branch and its target are, and
// wherever the listing's own end marker or a NUL stops the conversion.
TEST_F(OpenCommandTest, TheOutputListShowsWhatSaveWrites) {
  // Branches forwards and backwards across many screens of lines, some to the same
  // target, some out of the listing.
  constexpr int kBranchLines = 500;
  std::string branches;
  for (int i = 0; i < kBranchLines; ++i) {
    char target[5];
    std::snprintf(target, sizeof target, "%04X", 0x0150U + 3U * ((i * 37U + 11U) % 520U));
    branches +=
        (i % 4 == 0 ? listing_line(0x0150 + 3 * i, "AF", "xor  a")
                    : listing_line(0x0150 + 3 * i, "C3 00 00", "jp   " + std::string(target))) +
        "\r\n";
  }
  struct Case {
    const char* name;
    std::string listing;
    std::size_t source_lines;     // without the end marker the run appends
    std::optional<Lines> output;  // when known
  };
  const Case cases[] = {
      {"branches", branches, kBranchLines, std::nullopt},
      {"end marker line", std::string(example::kListing) + "end\r\n" + branches,
       5 + 1 + kBranchLines, example::kOutput},
      {"NUL", std::string(example::kListing) + '\0' + branches, 5, example::kOutput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(write_file("listing.lst", c.listing));
    const Lines shown = shown_lines(*form_.ListBox2);
    EXPECT_EQ(shown_lines(*form_.ListBox1).size(), c.source_lines + 1);
    if (c.output) {
      EXPECT_EQ(shown, *c.output);
    } else {
      EXPECT_GT(shown.size(), c.source_lines) << "a label line for every target in the listing";
    }

    save(file("1.asm"));

    EXPECT_EQ(file_lines(read_file(file("1.asm"))), shown);
  }
}

// The lines stay bytes; only the view turns them into characters.
TEST_F(OpenCommandTest, ShowsEachByteAsOneWindows1251Character) {
  open(write_file("cyrillic.lst", "\xC0\xE1\xFF\r\n     0153 AF           xor  a\r\n"));

  const QAbstractItemModel& model = *form_.ListBox1->model();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString::fromUtf16(u"\u0410\u0431\u044F"));
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "     0153 AF           xor  a");
}

}  // namespace
}  // namespace talvex::testing
