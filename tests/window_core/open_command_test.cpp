// The Open command of the window core: load, convert, the error report, and what the
// lists and the dialog keep.

#include <cstdio>
#include <optional>
#include <string>

#include "core_fixture.h"
#include "errors/error_report.h"
#include "errors/messages.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include <chrono>

#include "support/watchdog.h"
#endif

namespace talvex::testing {
namespace {

using OpenCommandTest = WindowCoreTest;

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

  EXPECT_EQ(listing_lines(), example::kListingLines);
  EXPECT_EQ(output_lines(), example::kOutput);
  EXPECT_TRUE(front_end_.errors.empty());
  // Another listing: both lists start from their first line, none selected.
  EXPECT_EQ(front_end_.listing_display.changes, std::vector{LinesChange::kReplaced});
  EXPECT_EQ(front_end_.output_display.changes, std::vector{LinesChange::kReplaced});
}

// The Open of a listing named on the command line or dropped on the window: as if it
// had been confirmed in the dialog, which proposes it next.
TEST_F(OpenCommandTest, OpenFileLoadsTheNamedListingWithoutTheDialog) {
  const std::string listing = write_file("example.lst", example::kListing);
  core_.open_file(listing);

  EXPECT_TRUE(front_end_.open_questions.empty());
  EXPECT_EQ(listing_lines(), example::kListingLines);
  EXPECT_EQ(output_lines(), example::kOutput);
  open_cancelled();
  EXPECT_EQ(front_end_.open_questions.at(0).proposed, listing);
}

TEST_F(OpenCommandTest, CancelledAtStartConvertsTheEmptySourceList) {
  open_cancelled();

  EXPECT_EQ(listing_lines(), Lines{"end"});
  EXPECT_EQ(output_lines(), Lines{});
  EXPECT_TRUE(front_end_.errors.empty());
}

// The lines that were there stay, so a front end keeps the selection and scroll place.
TEST_F(OpenCommandTest, CancelledAfterALoadAddsAnEndMarkerAndKeepsTheLines) {
  open(write_file("example.lst", example::kListing));
  front_end_.listing_display.changes.clear();
  front_end_.output_display.changes.clear();
  open_cancelled();

  EXPECT_EQ(listing_lines(), with_end_markers(example::kListingLines, 1));
  EXPECT_EQ(output_lines(), example::kOutput);
  EXPECT_EQ(front_end_.listing_display.changes, std::vector{LinesChange::kKept});
  EXPECT_EQ(front_end_.output_display.changes, std::vector{LinesChange::kKept});
}

// Every run makes the output list anew: the end markers that Saves appended go, whether
// the dialog was confirmed or cancelled.
TEST_F(OpenCommandTest, EveryRunDropsTheEndMarkersThatSavesAppended) {
  const std::string listing = write_file("example.lst", example::kListing);
  open(listing);
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
    save(file("1.asm"));
    save(file("1.asm"));
    ASSERT_EQ(output_lines(), with_end_markers(example::kOutput, 2));

    if (confirmed) {
      open(listing);
    } else {
      open_cancelled();
    }

    EXPECT_EQ(output_lines(), example::kOutput);
  }
  // The confirmed load replaced the listing list, end markers and all.
  EXPECT_EQ(listing_lines(), example::kListingLines);
}

// The second listing takes the place of the first in both lists; nothing of the first
// is shown or converted any more.
TEST_F(OpenCommandTest, ASecondListingReplacesTheFirst) {
  open(write_file("example.lst", example::kListing));
  const std::string second = listing_line(0x0200, "18 FE", "jr   0200") + "\r\n";
  open(write_file("second.lst", second));

  EXPECT_EQ(listing_lines(), (Lines{listing_line(0x0200, "18 FE", "jr   0200"), "end"}));
  EXPECT_EQ(output_lines(), (Lines{"L0200:", " jr   L0200"}));
}

TEST_F(OpenCommandTest, ProposesTheLastConfirmedNameAgain) {
  const std::string first = write_file("first.lst", example::kListing);
  const std::string missing = file("missing.lst");
  open(first);
  open_cancelled();
  open(missing);  // fails to load, but the user did confirm the name
  open(first);

  std::vector<std::string> proposals;
  for (const FileQuestion& question : front_end_.open_questions) {
    proposals.push_back(question.proposed);
    EXPECT_TRUE(question.file_types.empty()) << "the open dialog shows every file";
  }
  EXPECT_EQ(proposals, (std::vector<std::string>{"", first, first, missing}));
}

// A name that cannot be opened ends the command before the run: no list changes (so a
// front end keeps each one's selection), and the next command works as usual. Only a
// regular file is read: a pipe with no writer or a device that never ends would keep
// the window waiting.
TEST_F(OpenCommandTest, FailureKeepsTheListsAndIsReported) {
  const std::string listing = write_file("example.lst", example::kListing);
  // Each with why it cannot be opened.
  std::vector<std::pair<std::string, std::string>> names = {
      {file("missing.lst"), "there is no such file"},
      {file("no folder/a.lst"), "the folder " + file("no folder") + " does not exist"},
      {folder_name(), "it is a folder"}};
#if !defined(_WIN32)
  const std::string pipe = file("pipe.lst");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  names.emplace_back(pipe, "it is no regular file");
  names.emplace_back("/dev/zero", "it is no regular file");
  const Watchdog watchdog("Open of a file that is not a regular one", std::chrono::seconds(20));
#endif
  for (const auto& [name, cause] : names) {
    SCOPED_TRACE(name);
    open(listing);
    front_end_.errors.clear();
    // A Save leaves an end marker in the output list that a run would have removed.
    save(file("saved.asm"));
    front_end_.listing_display.changes.clear();
    front_end_.output_display.changes.clear();

    open(name);

    ASSERT_EQ(front_end_.errors.size(), 1U);
    EXPECT_EQ(front_end_.errors[0].caption, kErrorCaption);
    EXPECT_EQ(front_end_.errors[0].text, "Cannot open file " + name + " (" + cause + ")");
    EXPECT_EQ(listing_lines(), example::kListingLines);
    EXPECT_EQ(output_lines(), with_end_markers(example::kOutput, 1));
    EXPECT_TRUE(front_end_.listing_display.changes.empty());
    EXPECT_TRUE(front_end_.output_display.changes.empty());
  }
  open(listing);
  EXPECT_EQ(output_lines(), example::kOutput);
}

// The output list is converted as it is read, Save converts the listing anew: both
// must come to the same lines, however far apart a branch and its target are, and
// wherever the listing's own end marker or a NUL stops the conversion, and whether a
// UTF-8 byte-order mark stands before the first line.
TEST_F(OpenCommandTest, TheOutputListShowsWhatSaveWrites) {
  // Branches forwards and backwards across many screens of lines, some to the same
  // target, some out of the listing.
  constexpr int kBranchLines = 500;
  std::string branches;
  for (int i = 0; i < kBranchLines; ++i) {
    char target[5];
    std::snprintf(target, sizeof target, "%04X", 0x0150U + 3U * ((static_cast<unsigned>(i) * 37U + 11U) % 520U));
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
      // The mark is no part of the first line's columns; the listing list keeps it.
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + std::string(example::kListing), 5,
       example::kOutput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(write_file("listing.lst", c.listing));
    const Lines shown = output_lines();
    EXPECT_EQ(listing_lines().size(), c.source_lines + 1);
    if (c.output) {
      EXPECT_EQ(shown, *c.output);
    } else {
      EXPECT_GT(shown.size(), c.source_lines) << "a label line for every target in the listing";
    }

    save(file("1.asm"));

    EXPECT_EQ(file_lines(read_file(file("1.asm"))), shown);
  }
}

// A list draws a line's first bytes only, whatever its length: a line of many
// megabytes costs it no more than a short one. The lines themselves stay whole.
TEST_F(OpenCommandTest, AListDrawsOnlyTheFirstBytesOfALongLine) {
  constexpr std::size_t kLong = std::size_t{16} << 20;
  std::string long_line = listing_line(0x0150, "C3 53 01", "jp   0153");
  const std::string operand_start = long_line;
  long_line.append(kLong, 'x');
  open(write_file("long.lst", long_line + "\r\n" + listing_line(0x0153, "AF", "xor  a") + "\r\n"));

  const LineList& listing = core_.listing_list();
  ASSERT_EQ(listing.count(), 3U);
  EXPECT_EQ(listing.line(0).size(), operand_start.size() + kLong);
  EXPECT_EQ(listing.shown_line(0), listing.line(0).substr(0, LineList::kMostShownBytes));
  // However much of the line its source row keeps, the list draws no more of it.
  const LineList& output = core_.output_list();
  for (std::size_t row = 0; row < output.count(); ++row) {
    EXPECT_EQ(output.shown_line(row), output.line(row).substr(0, LineList::kMostShownBytes));
  }
  EXPECT_EQ(core_.listing_list().shown_line(1), listing_line(0x0153, "AF", "xor  a"));
}

// A listing in UTF-16 is refused by Open, with the message of the command line; the
// lists keep what they showed. A UTF-8 byte-order mark before it changes nothing.
TEST_F(OpenCommandTest, RefusesAUtf16ListingAndKeepsTheLists) {
  const std::string listing = write_file("example.lst", example::kListing);
  struct Case {
    const char* name;
    std::string start;
  };
  const Case cases[] = {
      {"little-endian", "\xFF\xFE"},
      {"big-endian", "\xFE\xFF"},
      {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF\xFF\xFE"},
  };
  for (const std::size_t form : {0U, 1U}) {
    core_.choose_form(form);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", form " + std::to_string(form));
      open(listing);
      const Lines shown = output_lines();
      front_end_.errors.clear();
      front_end_.listing_display.changes.clear();
      front_end_.output_display.changes.clear();

      open(write_file("utf16.lst", c.start + std::string(example::kListing)));

      ASSERT_EQ(front_end_.errors.size(), 1U);
      EXPECT_EQ(front_end_.errors[0].caption, kErrorCaption);
      EXPECT_EQ(front_end_.errors[0].text, error_report_text(kUtf16ListingMessage));
      EXPECT_EQ(listing_lines(), example::kListingLines);
      EXPECT_EQ(output_lines(), shown);
      EXPECT_TRUE(front_end_.listing_display.changes.empty());
      EXPECT_TRUE(front_end_.output_display.changes.empty());
    }
  }
}

}  // namespace
}  // namespace talvex::testing
