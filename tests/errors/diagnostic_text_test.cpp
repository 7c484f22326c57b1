#include <gtest/gtest.h>

#include "errors/messages.h"

namespace talvex {
namespace {

TEST(DiagnosticText, FillsItsArgumentsInOrderAndPicksTheTextForTheCount) {
  EXPECT_EQ(diagnostic_text(DiagnosticId::kMalformedSymbolFile, {"a.sym", "7"}),
            "Malformed symbol file a.sym, line 7");
  EXPECT_EQ(diagnostic_text(DiagnosticId::kCannotOpenFile, {"50%s.lst"}),
            "Cannot open file 50%s.lst");  // an argument's own %s stays as it is
  const std::string one = diagnostic_text(DiagnosticId::kOffColumnLines, {"1", "4"}, 1);
  const std::string two = diagnostic_text(DiagnosticId::kOffColumnLines, {"2", "4"}, 2);
  EXPECT_TRUE(one.starts_with("Kept 1 line that looks like")) << one;
  EXPECT_TRUE(two.starts_with("Kept 2 lines that look like")) << two;
  EXPECT_TRUE(two.ends_with("the first is line 4")) << two;
  // A text with one form for every count.
  EXPECT_EQ(diagnostic_text(DiagnosticId::kCannotOpenFile, {"x"}, 3), "Cannot open file x");
}

TEST(ShownFileName, EscapesEveryControlCharacterAndNothingElse) {
  struct Case {
    std::string name;
    std::string shown;
  };
  for (const Case& c : {
           Case{"plain/name.lst", "plain/name.lst"},
           Case{"a\x1B[2Jb", "a\\x1B[2Jb"},
           Case{std::string("nul\0end", 7), "nul\\x00end"},
           Case{"tab\tline\nend\r", "tab\\x09line\\x0Aend\\x0D"},
           Case{"del\x7F", "del\\x7F"},
           Case{"csi\xC2\x9B" "2J", "csi\\xC2\\x9B2J"},  // C1 CSI as UTF-8
           Case{"\xC2\xA0\xD0\x96\xE2\x80\x9B", "\xC2\xA0\xD0\x96\xE2\x80\x9B"},  // no controls
           Case{"cut\xC2", "cut\xC2"},
       }) {
    EXPECT_EQ(shown_file_name(c.name), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace talvex
