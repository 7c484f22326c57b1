#include "files/listing_file.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "support/line_lists.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::lines_of;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

class ListingFileTest : public ::testing::Test {
 protected:
  Lines load(const std::string& bytes) {
    LineList source;
    source.append("before");
    load_listing(folder_.write("listing.lst", bytes), source);
    return lines_of(source);
  }

  testing::TempFolder folder_;
};

TEST_F(ListingFileTest, DividesTheBytesAtEachLineEnd) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\0b\nc"s, {"a"}},
      {"a\n\0b"s, {"a"}},
      {"\0abc"s, {}},
      {"  end  \nend\r\nEND", {"  end  ", "end", "END"}},
      {"\t\x01\xFF\x80 \n", {"\t\x01\xFF\x80 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.bytes), c.lines) << '|' << c.bytes << '|';
}

TEST_F(ListingFileTest, LoadsVeryLongLinesWhole) {
  const std::string long_line(100'000, 'x');
  EXPECT_EQ(load(long_line + "\r\n" + long_line), (Lines{long_line, long_line}));
}

TEST_F(ListingFileTest, AgreesWithAPlainSplitOnRandomBytes) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::string bytes = testing::random_listing(seed, 300);
    if (seed % 4 == 0) bytes[bytes.size() / 2] = '\0';
    ASSERT_EQ(load(bytes), testing::reference_split(bytes)) << "seed " << seed;
  }
}

TEST_F(ListingFileTest, AFileThatCannotBeOpenedLeavesTheListAlone) {
  for (const std::string& name : {folder_.file("missing.lst"), folder_.path().string(),
                                  folder_.file("missing/folder.lst")}) {
    LineList source;
    source.append("kept");
    try {
      load_listing(name, source);
      FAIL() << name << " loaded";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
    }
    EXPECT_EQ(lines_of(source), Lines{"kept"});
  }
}

TEST_F(ListingFileTest, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // More than a pipe holds at once, written by a child while the parent reads.
  const std::string bytes = testing::random_listing(3, 4000);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ends[0]);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  LineList source;
  load_listing(ends[0], "-", source);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(lines_of(source), testing::reference_split(bytes));
}

}  // namespace
}  // namespace talvex
