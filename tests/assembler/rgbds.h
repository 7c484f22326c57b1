#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::testing {

// A build of RGBDS's rgbasm and rgblink. The folder comes from the environment variable
// of the release line (TALVEX_RGBDS_1_0_DIR, TALVEX_RGBDS_0_9_DIR), else from the CMake
// cache entry of the same name.
struct Rgbds {
  std::string line;  // "1.0" or "0.9"
  std::filesystem::path folder;
};

// The build of a release line, or nothing, with `why` saying what is missing.
std::optional<Rgbds> find_rgbds(std::string_view line, std::string& why);

// True when CI promised the assembler (TALVEX_REQUIRE_RGBDS=1): a missing one then fails
// the test instead of skipping it.
bool rgbds_required();

// A section as rgblink placed it, from its map file.
struct PlacedSection {
  std::string type;  // ROM0, ROMX, WRAM0, HRAM, ...
  unsigned bank = 0;
  std::uint16_t start = 0;
  std::size_t size = 0;
  std::string name;
};

// What assembling and linking one source gave.
struct LinkedRom {
  bool ok = false;
  std::string messages;  // everything rgbasm and rgblink wrote to standard error
  std::vector<std::uint8_t> rom;
  std::vector<PlacedSection> sections;
  std::string symbol_file;  // the symbol file that "rgblink -n" wrote, and its text
  std::string symbols;

  // The section of that name, or nothing.
  [[nodiscard]] const PlacedSection* section(std::string_view name) const;
};

// A name of the object file replaced by another of the same length before it is linked:
// how a test gets names that rgbasm refuses (rgblink writes them with "\u" escapes).
struct RenamedSymbol {
  std::string from;
  std::string to;
};

// Assembles `source` alone (rgbasm, with `assembler_options` before the file) in
// `folder`, links it (rgblink, with `linker_options`) with a map file and a symbol file,
// and reads the ROM, the map and the symbol file.
LinkedRom assemble_and_link(const Rgbds& rgbds, const std::filesystem::path& folder,
                            std::string_view source,
                            const std::vector<std::string>& assembler_options = {},
                            const std::vector<std::string>& linker_options = {},
                            const std::vector<RenamedSymbol>& renamed = {});

// The sections of an rgblink map file.
std::vector<PlacedSection> read_map(std::string_view map);

}  // namespace talvex::testing

// Skips the test, or fails it where CI promised the assembler, when the build of RGBDS's
// `line` is absent; else sets `rgbds_variable` to it. For SetUp() or a test body.
#define TALVEX_NEED_RGBDS(rgbds_variable, line)                            \
  do {                                                                     \
    std::string why_absent;                                                \
    std::optional<::talvex::testing::Rgbds> found =                        \
        ::talvex::testing::find_rgbds(line, why_absent);                   \
    if (!found) {                                                          \
      if (::talvex::testing::rgbds_required()) GTEST_FAIL() << why_absent; \
      GTEST_SKIP() << why_absent;                                          \
    }                                                                      \
    rgbds_variable = *found;                                               \
  } while (false)
