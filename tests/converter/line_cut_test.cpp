#include "converter/text/line_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reference_conversion.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

Lines lines_of(std::string_view text) {
  Lines lines;
  for_each_line(text, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

TEST(LineCut, DividesTheBytesAtEachLineEnd) {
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
      {std::string(40, 'x') + "\r\n" + std::string(17, 'y'),
       {std::string(40, 'x'), std::string(17, 'y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << '|' << c.bytes << '|';
}

TEST(LineCut, DividesLinesOfEveryLengthWithEveryLineEnd) {
  // Lines of every length up to past eight blocks of the vector scan, with each kind of
  // line end, so that ends, CR LF pairs and NULs fall on each side of its 16-byte edges.
  const std::vector<std::string> ends = {"\n", "\r", "\r\n", "\n\r", std::string(1, '\0')};
  for (std::size_t first = 0; first < 140; ++first) {
    for (const std::string& end : ends) {
      const std::string text = std::string(first, 'a') + end + std::string(first % 67, 'b') +
                               "\r\n" + std::string(63, 'c');
      EXPECT_EQ(lines_of(text), testing::reference_split(text)) << first << " then " << end.size();
    }
  }
}

TEST(LineCut, AsksForMoreWhereTheNextBytesMayChangeTheLine) {
  struct Case {
    std::string rest;
    LineCut::Kind kind;
    std::size_t length;
    std::size_t consumed;
  };
  // Each rest as a reader sees it when more bytes may still follow.
  const std::vector<Case> cases = {
      {"", LineCut::kNeedMore, 0, 0},        {"abc", LineCut::kNeedMore, 0, 0},
      {"abc\r", LineCut::kNeedMore, 0, 0},  // the LF of a CR LF may come next
      {"abc\rx", LineCut::kLine, 3, 4},      {"abc\r\n", LineCut::kLine, 3, 5},
      {"abc\n", LineCut::kLine, 3, 4},       {"abc\0"s, LineCut::kLine, 3, 3},
      {"\0abc"s, LineCut::kEndOfText, 0, 0},
  };
  for (const Case& c : cases) {
    const LineCut cut = cut_line(c.rest, true);
    EXPECT_EQ(cut.kind, c.kind) << '|' << c.rest << '|';
    if (cut.kind == LineCut::kLine) {
      EXPECT_EQ(cut.length, c.length) << '|' << c.rest << '|';
      EXPECT_EQ(cut.consumed, c.consumed) << '|' << c.rest << '|';
    }
  }
}

}  // namespace
}  // namespace talvex
