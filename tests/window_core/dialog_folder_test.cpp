// The folder of a file, where the file dialogs start.

#include "window_core/dialog_folder.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(DialogFolderTest, IsTheFolderOfAFullName) {
  struct Case {
    const char* file_name;
    const char* folder;
  };
  const Case cases[] = {
    {"/home/user/game.lst", "/home/user"},
    {"/game.lst", "/"},
    {"game.lst", ""},
#if defined(_WIN32)
    {"C:\\Games\\game.lst", "C:\\Games"},
    {"C:\\game.lst", "C:\\"},
    {"\\\\server\\share\\game.lst", "\\\\server\\share"},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_of(c.file_name), c.folder) << c.file_name;
  }
}

}  // namespace
}  // namespace talvex
