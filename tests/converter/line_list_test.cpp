#include "converter/line_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/line_lists.h"

namespace talvex {
namespace {

using testing::lines_of;
using namespace std::string_literals;

TEST(LineList, KeepsLinesInOrderWithDuplicatesAndEmptyLines) {
  LineList list;
  for (const char* line : {"b", "", "a", "b", "end", "b"}) list.append(line);
  EXPECT_EQ(lines_of(list), (std::vector<std::string>{"b", "", "a", "b", "end", "b"}));
}

TEST(LineList, StoresALineUpToItsFirstNul) {
  struct Case {
    std::string appended;
    std::string stored;
  };
  for (const Case& c : {Case{"ab\0cd"s, "ab"}, Case{"\0xyz"s, ""}, Case{"abc\0"s, "abc"},
                        Case{"a\0b\0c"s, "a"}}) {
    LineList list;
    list.append(c.appended);
    list.append("next");
    EXPECT_EQ(lines_of(list), (std::vector<std::string>{c.stored, "next"})) << c.stored;
  }
}

TEST(LineList, ReadsBackAVeryLongLineWhole) {
  const std::string long_line(100'000, 'x');
  LineList list;
  list.append("short");
  list.append(long_line);
  list.append("after");
  EXPECT_EQ(list.at(1), long_line);
  EXPECT_EQ(list.at(2), "after");
}

TEST(LineList, ReadingPastTheLastLineNamesTheIndex) {
  LineList list;
  list.append("only");
  for (const std::size_t index : {std::size_t{1}, std::size_t{7}}) {
    try {
      (void)list.at(index);
      FAIL() << "no error for index " << index;
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), ("List index out of bounds (" + std::to_string(index) + ")").c_str());
    }
  }
}

TEST(LineList, ClearRemovesEveryLine) {
  LineList list;
  list.append("a");
  list.append("b");
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_THROW((void)list.at(0), Error);
  list.append("c");
  EXPECT_EQ(lines_of(list), std::vector<std::string>{"c"});
}

TEST(LineList, AFullListRefusesALineAndKeepsItsLines) {
  LineList list(2);
  list.append("a");
  list.append("b");
  try {
    list.append("c");
    FAIL() << "a third line went in";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Unable to insert a line");
  }
  EXPECT_EQ(lines_of(list), (std::vector<std::string>{"a", "b"}));
}

ByteBuffer text_of(std::string_view bytes) {
  ByteBuffer text;
  text.append(bytes);
  return text;
}

// Cuts a text at every "|"; the bar is the line end.
std::optional<LineCut> cut_at_bars(std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return LineCut{rest.size(), rest.size()};
  return LineCut{bar, bar + 1};
}

TEST(LineList, AssignTextReplacesTheLinesByTheCutText) {
  LineList list;
  list.append("old");
  list.assign_text(text_of("one|two||four"), cut_at_bars);
  EXPECT_EQ(lines_of(list), (std::vector<std::string>{"one", "two", "", "four"}));
  list.append("five");
  EXPECT_EQ(list.at(4), "five");
}

TEST(LineList, AssignTextIntoAFullListKeepsTheLinesCutBefore) {
  LineList list(2);
  try {
    list.assign_text(text_of("one|two|three"), cut_at_bars);
    FAIL() << "a third line went in";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Unable to insert a line");
  }
  EXPECT_EQ(lines_of(list), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace talvex
