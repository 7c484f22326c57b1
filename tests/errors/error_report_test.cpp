#include "errors/error_report.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(ErrorReportText, AddsAFullStopAfterACharacterAboveIt) {
  struct Case {
    std::string message;
    std::string shown;
  };
  for (const Case& c : {
           Case{"File access denied", "File access denied."},
           Case{"I/O error 32", "I/O error 32."},
           Case{"Cannot open file /tmp/a/", "Cannot open file /tmp/a/."},  // "/" is above "."
           Case{"List index out of bounds (3)", "List index out of bounds (3)"},
           Case{"Already a sentence.", "Already a sentence."},
           Case{"Ends in a dash -", "Ends in a dash -"},
           Case{"Ends in a blank ", "Ends in a blank "},
           Case{"\xC0\xC1", "\xC0\xC1."},  // bytes above 127 count as high codes
           Case{"", ""},
       }) {
    EXPECT_EQ(error_report_text(c.message), c.shown) << c.message;
  }
}

}  // namespace
}  // namespace talvex
