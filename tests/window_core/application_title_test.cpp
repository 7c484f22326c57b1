#include "window_core/application_title.h"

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
    {"/home/user.name/bin/Conv", "Conv"},               // a dot in a folder is no part of the name
    {"/opt/\xD0\x9F\xD0\xA0.exe", "\xD0\x9F\xD0\xA0"},  // UTF-8 bytes are no letters
    {"T", "T"},
    {".hidden", ""},
    {"", ""},
#if defined(_WIN32)
    {"C:\\Program Files\\Talvex\\TALVEX.EXE", "Talvex"},
    {"C:TALVEX.EXE", "Talvex"},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(application_title(c.program_file), c.title) << c.program_file;
  }
}

}  // namespace
}  // namespace talvex
