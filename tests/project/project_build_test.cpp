#include "project/project_build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_writer.h"
#include "project/sha1.h"

namespace talvex {
namespace {

ProjectBuild build_of(bool without_banks, bool has_sha1, bool rom_copied) {
  ProjectBuild build;
  build.name = "game";
  build.listing = "game.lst";
  build.sources = {"bank_000.asm", "bank_001.asm", "ram.asm"};
  build.without_banks = without_banks;
  build.fix_flags = "-v -p 0xFF";
  build.has_sha1 = has_sha1;
  build.rom_copied = rom_copied;
  build.rom = rom_copied ? std::string(kBaseRom) : std::string();
  return build;
}

TEST(ProjectBuild, TheMakefileLinksAsTheProgramNeedsAndComparesWhereItCan) {
  const std::string banked = makefile_text(build_of(false, true, false));
  EXPECT_NE(banked.find("OBJECTS := bank_000.o bank_001.o ram.o\n"), std::string::npos);
  EXPECT_NE(banked.find("%.o: %.asm\n\t$(RGBASM) $(ASFLAGS) -o $@ $<\n"), std::string::npos);
  EXPECT_NE(banked.find("\t$(RGBLINK) -n game.sym -m game.map -o $@ $(OBJECTS)\n"
                        "\t$(RGBFIX) -v -p 0xFF $@\n"),
            std::string::npos);
  EXPECT_NE(banked.find("compare: game.gb\n\tsha1sum -c game.sha1\n"), std::string::npos);

  const std::string small = makefile_text(build_of(true, false, true));
  EXPECT_NE(small.find("\t$(RGBLINK) -t -n game.sym"), std::string::npos);
  EXPECT_NE(small.find("%.o: %.asm baserom.gb\n"), std::string::npos);
  EXPECT_NE(small.find("compare: game.gb\n\t@echo \"No game.sha1"), std::string::npos);
  EXPECT_NE(small.find("exit 1\n"), std::string::npos);
}

TEST(ProjectBuild, RgbfixFlagsComeFromTheHeader) {
  struct Case {
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    std::string flags;
  };
  const Case cases[] = {
      {{}, "-v -p 0xFF -l 0x00 -m 0x00 -n 0x00 -r 0x00"},
      {{{0x147, 0x1B}, {0x149, 0x03}, {0x143, 0x80}}, "-v -p 0xFF -c -l 0x00 -m 0x1B -n 0x00 -r 0x03"},
      {{{0x143, 0xC0}, {0x146, 0x03}, {0x14A, 0x01}, {0x14B, 0x33}, {0x14C, 0x02}},
       "-v -p 0xFF -C -s -j -l 0x33 -m 0x00 -n 0x02 -r 0x00"},
  };
  for (const Case& header_case : cases) {
    std::vector<std::uint8_t> header(0x150);
    for (const auto& [at, value] : header_case.bytes) header[at] = value;
    EXPECT_EQ(fix_flags_of(header), header_case.flags);
  }
  // Without the header, only what any program takes.
  EXPECT_EQ(fix_flags_of({}), "-v -p 0xFF");
}

TEST(ProjectBuild, RamSpanningD000LinksWithDashDForTheDmgAloneElseDashW) {
  struct Case {
    const char* what;
    bool full_wram0;
    int cgb_flag;  // -1: no header known
    bool vram_bank_1;
    const char* flag;
  };
  const Case cases[] = {
      {"WRAM0 up to $CFFF", false, 0x00, false, ""},
      {"a DMG game", true, 0x00, false, "-d"},
      {"a DMG game's flag byte of another value", true, 0x42, false, "-d"},
      {"a game for the CGB too", true, 0x80, false, "-w"},
      {"a game for the CGB alone", true, 0xC0, false, "-w"},
      {"a DMG game with VRAM bank 1 named", true, 0x00, true, "-w"},
      {"no header", true, -1, false, "-w"},
  };
  for (const Case& link : cases) {
    std::vector<std::uint8_t> header(link.cgb_flag < 0 ? 0 : 0x150);
    if (link.cgb_flag >= 0) header[0x143] = static_cast<std::uint8_t>(link.cgb_flag);
    EXPECT_EQ(ram_link_flag(link.full_wram0, header, link.vram_bank_1), link.flag) << link.what;
  }
  ProjectBuild build = build_of(false, true, false);
  build.ram_flag = "-d";
  EXPECT_NE(makefile_text(build).find("\t$(RGBLINK) -d -n game.sym"), std::string::npos);
}

TEST(ProjectBuild, Sha1IsWhatSha1sumWrites) {
  const auto digest = [](std::string_view text) {
    return sha1_hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Two blocks of padding: 56 bytes leave no room for the length in the first.
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(ProjectBuild, TheProgramIsNamedAfterTheListingFile) {
  EXPECT_EQ(program_name("/home/me/Game.lst"), "Game");
  EXPECT_EQ(program_name("C:\\games\\my game.v2.lst"), "my_game_v2");
  EXPECT_EQ(program_name("-"), "program");
  EXPECT_EQ(program_name(".lst"), "_lst");
}

}  // namespace
}  // namespace talvex
