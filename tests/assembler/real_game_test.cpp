// A real game, Galactic Armada (32 KB, built with RGBDS), with the symbol file that its
// build wrote: its ROM listed as a debugger prints it, converted to the modern form with
// that file, and built again. The same ROM, every name back at its bank and address,
// and DEF lines only for names that the source's operands use.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "converted_source.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

const std::filesystem::path kGame = std::filesystem::path(TALVEX_PROGRAMS_DIR) / "galactic-armada";

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RealGameTest, GalacticArmadaBuildsAgainWithEveryNameAtItsBankAndAddress) {
  Rgbds rgbds;
  TALVEX_NEED_RGBDS(rgbds, "1.0");
  if (!std::filesystem::exists(kGame / "GalacticArmada.gb")) {
    GTEST_SKIP() << "the game is not at " << kGame;
  }
  const std::string rom_text = file_text(kGame / "GalacticArmada.gb");
  const std::vector<std::uint8_t> rom(rom_text.begin(), rom_text.end());
  ASSERT_EQ(rom.size(), 0x8000U);
  const std::string symbols = file_text(kGame / "GalacticArmada.sym");
  const std::set<std::string> names = named_places(symbols);
  ASSERT_GT(names.size(), 100U);

  const TempFolder folder;
  const std::string symbol_file = folder.write("game.sym", symbols);
  const Conversion conversion =
      convert_listing(folder, listed_rom_bank(rom, 0) + listed_rom_bank(rom, 1),
                      {"--dialect", "modern", "--symbols", symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  // What the game's own source writes, as a maintained project writes it.
  for (const char* written : {"Input:\r\n", ".onenibble:\r\n", "xor  a\r\n"}) {
    EXPECT_NE(conversion.source.find(written), std::string::npos) << written;
  }
  const std::vector<std::string> unused = unused_definitions(conversion.source);
  EXPECT_TRUE(unused.empty()) << unused.size() << " DEF lines name nothing, the first "
                              << unused.front();

  std::filesystem::create_directory(folder.path() / "rebuilt");
  const LinkedRom rebuilt = assemble_and_link(rgbds, folder.path() / "rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == rom);
  const std::set<std::string> back = named_places(rebuilt.symbols);
  std::size_t missing = 0;
  std::string first_missing;
  for (const std::string& place : names) {
    if (back.contains(place)) continue;
    if (missing++ == 0) first_missing = place;
  }
  EXPECT_EQ(missing, 0U) << "of " << names.size() << ", the first: " << first_missing;
}

}  // namespace
}  // namespace talvex::testing
