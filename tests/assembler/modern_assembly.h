#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "converted_source.h"
#include "debugger_listing.h"
#include "rgbds.h"
#include "rom_placement.h"
#include "support/temp_folder.h"

namespace talvex::testing {

// A listing converted to the modern form, assembled alone by RGBDS 1.0 and linked.
struct ModernAssembly {
  Conversion conversion;
  LinkedRom linked;
  std::vector<Placement> placements;
  std::vector<const Placement*> line_placements;  // of each listing line with bytes
};

// Skips where RGBDS 1.0 is absent.
class ModernAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }

  // Converts, assembles and links the listing, and checks what every such run must
  // give: no message from either tool, every line's bytes at its address in the ROM,
  // and no byte in the ROM that the listing does not show.
  ModernAssembly assemble_modern(const DebuggerListing& listing,
                                 const std::vector<std::string>& options = {},
                                 std::string_view line_end = "\r\n");

  // Converts, assembles and links the listing, and reads where the source's sections
  // and LOAD blocks went; fails the test where a tool fails or a placement is missing,
  // and leaves every other check to the test (`line_placements` stays empty).
  ModernAssembly link_modern(const DebuggerListing& listing,
                             const std::vector<std::string>& options = {},
                             std::string_view line_end = "\r\n");

  TempFolder folder_;
  Rgbds rgbds_;
  // Given to rgbasm, such as "-I" and the folder of a file that the source includes.
  std::vector<std::string> assembler_options_;
};

}  // namespace talvex::testing
