#include "application_title.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(ApplicationTitleTest, IsTheProgramFileNameUpToItsFirstDotWithTheRestInLowerCase) {
  struct Case {
    const char* program_file;
    const char* title;
  };
  const Case cases[] = {
      {"/usr/local/bin/talvex", "talvex"},
      {"/opt/Talvex/TALVEX.EXE", "Talvex"},
      {"./TalVex.1.0.bin", "Talvex"},
      {"/home/user.name/bin/Conv", "Conv"},  // a dot in a folder is no part of the name
      {"T", "T"},
      {".hidden", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(application_title(QString::fromUtf8(c.program_file)), QString::fromUtf8(c.title))
        << c.program_file;
  }
}

}  // namespace
}  // namespace talvex
