// The listing read twice in blocks: each pass gives the same lines, and a file written
// to between or during the passes is an error, never a mix of two listings.

#include "files/listing_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/listing_file.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view kListing =
    "     0150 00           nop\r\n     0151 C9           ret\r\n";

Lines lines_of(ListingReader& reader, const std::function<void()>& after_first_line = {}) {
  Lines lines;
  reader.for_each_line([&lines, &after_first_line](std::string_view line) {
    lines.emplace_back(line);
    if (lines.size() == 1 && after_first_line) after_first_line();
    return true;
  });
  return lines;
}

void append(const std::string& file_name, std::string_view bytes) {
  std::ofstream(testing::long_form(file_name), std::ios::binary | std::ios::app) << bytes;
}

TEST(ListingReader, GivesTheSameLinesOnEveryPass) {
  const testing::TempFolder folder;
  const FileDescriptor listing = open_listing(folder.write("game.lst", kListing));
  ListingReader reader(listing.get());
  const Lines expected = {"     0150 00           nop", "     0151 C9           ret"};
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(lines_of(reader), expected) << pass;
}

// Where the file changes: between the passes, while the first is read, while the second
// is read; longer, or the same size written again at another time.
TEST(ListingReader, AListingChangedBetweenOrDuringThePassesIsAnError) {
  struct ChangeCase {
    const char* what;
    int pass;  // the pass during which the file changes, or -1 for between the two
    std::function<void(const std::string&)> change;
  };
  const auto grown = [](const std::string& name) { append(name, "     0152 00  nop\r\n"); };
  const auto rewritten = [](const std::string& name) {
    std::ofstream(testing::long_form(name), std::ios::binary | std::ios::trunc)
        << std::string(kListing.size(), ';');
    // The same size, written a second later than the first pass began.
    const auto path = testing::long_form(name);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
  };
  const std::vector<ChangeCase> cases = {
      {"grown between the passes", -1, grown},
      {"grown during the first pass", 0, grown},
      {"grown during the second pass", 1, grown},
      {"rewritten at its size between the passes", -1, rewritten},
  };
  for (const ChangeCase& c : cases) {
    const testing::TempFolder folder;
    const std::string name = folder.write("game.lst", kListing);
    const FileDescriptor listing = open_listing(name);
    ListingReader reader(listing.get());
    const std::function<void()> change = [&c, &name] { c.change(name); };
    try {
      (void)lines_of(reader, c.pass == 0 ? change : std::function<void()>{});
      if (c.pass == -1) change();
      (void)lines_of(reader, c.pass == 1 ? change : std::function<void()>{});
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), std::string(kListingChangedMessage)) << c.what;
    }
  }
}

}  // namespace
}  // namespace talvex
