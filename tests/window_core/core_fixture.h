#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "example_listing.h"
#include "scripted_front_end.h"
#include "support/temp_folder.h"
#include "window_core/window_core.h"

namespace talvex::testing {

// The file `name` of the examples folder: the sample listing, its symbol file, and the
// sources that talvex-convert makes of them.
[[nodiscard]] inline std::string example_file(std::string_view name) {
  return (std::filesystem::path(TALVEX_EXAMPLES) / name).string();
}

// The file types of the save dialog, by their place in it.
enum SaveType : std::size_t { kAsmFiles = 0, kAllFiles = 1, kModernAsmFiles = 2 };

// The program file the core is given: its title is the caption of the error report.
inline constexpr std::string_view kProgramFile = "/opt/talvex/bin/TALVEX.bin";
inline constexpr std::string_view kErrorCaption = "Talvex";

// A fresh window core on a scripted front end, and a folder for the files a test reads
// and writes. Every test also checks that no dialog or box was shown under the busy
// cursor, that the cursor is gone at the end, and that every change of a list was
// bracketed and made under the busy cursor.
class WindowCoreTest : public ::testing::Test {
 protected:
  void TearDown() override;

  [[nodiscard]] std::string file(std::string_view name) const { return folder_.file(name); }
  // The full name of the test's folder.
  [[nodiscard]] std::string folder_name() const {
    const std::u8string name = folder_.path().u8string();
    return {name.begin(), name.end()};
  }
  std::string write_file(std::string_view name, std::string_view bytes) const {
    return folder_.write(name, bytes);
  }

  // Opens `name` through the open dialog, as a user would.
  void open(const std::string& name);
  // Opens with the open dialog cancelled.
  void open_cancelled();
  // Saves through the save dialog into `name`, with the file type `type`.
  void save(const std::string& name, std::size_t type = kAsmFiles);

  // Every line of the listing list and of the output list.
  [[nodiscard]] Lines listing_lines() const { return lines_of(core_.listing_list()); }
  [[nodiscard]] Lines output_lines() const { return lines_of(core_.output_list()); }
  [[nodiscard]] static Lines lines_of(const LineList& list);
  // The lines of a saved source, each ended by CR LF.
  [[nodiscard]] static Lines source_lines(std::string_view source);

  TempFolder folder_;
  ScriptedFrontEnd front_end_;
  WindowCore core_{front_end_, front_end_, front_end_.listing_display, front_end_.output_display,
                   kProgramFile};
};

}  // namespace talvex::testing
