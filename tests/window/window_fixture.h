#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "example_listing.h"
#include "main_window.h"
#include "scripted_front_end.h"
#include "shown_lines.h"
#include "support/temp_folder.h"

namespace talvex::testing {

// A fresh window with scripted dialogs, and a folder for the files a test reads and
// writes. Every test also checks that no dialog or box was shown under the busy cursor
// and that the cursor is gone at the end.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  void TearDown() override;

  [[nodiscard]] std::string file(std::string_view name) const { return folder_.file(name); }
  std::string write_file(std::string_view name, std::string_view bytes) const {
    return folder_.write(name, bytes);
  }

  // Opens `name` through the Open menu item, as a user would.
  void open(const std::string& name);
  // Saves through the Save menu item into `name`, with the file type at `type`.
  void save(const std::string& name, std::size_t type = 0);

  TempFolder folder_;
  // The window's dialogs, scripted; the busy cursor is the application's.
  ScriptedFrontEnd dialogs_;
  TForm1 form_{dialogs_};
};

}  // namespace talvex::testing
