#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talvex {

// An image of the project: gfx/NAME.png, which rgbgfx makes into gfx/NAME.2bpp.
struct ProjectGraphics {
  std::string name;
  unsigned bank = 0;  // where the symbol file's mark is, for the README
  unsigned address = 0;
  unsigned length = 0;
  unsigned palette = 0;  // as BGP gives one: rgbgfx -c dmg=
  unsigned filler = 0;   // blank tiles that end the PNG's last row: rgbgfx -x
};

// What the build of a project needs to know, and the texts of its Makefile and README.
struct ProjectBuild {
  std::string name;                  // of the program: NAME.gb, NAME.sha1
  std::string listing;               // the listing's file name, for the README
  std::vector<std::string> sources;  // the source files (.asm), each an object of its own
  bool without_banks = false;        // a program of 32 KB without banks: rgblink -t
  std::string ram_flag;              // rgblink's for the RAM (wram_link_flag), or empty
  std::string fix_flags;             // rgbfix's, from the program's header
  bool has_sha1 = false;             // NAME.sha1 written: the whole program is known
  std::string rom;                   // the ROM that INCBIN reads, or empty for none
  bool rom_copied = false;           // the ROM is baserom.gb, in the project
  bool hardware_include = false;     // the sources include hardware.inc
  std::vector<ProjectGraphics> images;
};

// The name of the ROM copied into a project.
inline constexpr std::string_view kBaseRom = "baserom.gb";

// rgbfix's flags for a program whose first 0x150 bytes are `header` (none known when
// it is shorter): -v and the padding always, the cartridge's type, RAM, colour and
// Super Game Boy flags, region, licensee and version as the header gives them.
[[nodiscard]] std::string fix_flags_of(std::span<const std::uint8_t> header);

// rgblink's flag for the RAM of a program whose RAM sections declare WRAM0 at
// $C000-$DFFF (`full_wram0`), as a program linked with "-w" or "-d" has it: "-d" where
// its header (`header`, the first 0x150 bytes; shorter where unknown) says it is for the
// DMG alone (the CGB flag neither $80 nor $C0) and no RAM section is in VRAM bank 1
// (`vram_bank_1`), which "-d" refuses; else "-w". Both link the same bytes and names;
// "-d" also keeps an edit from using what a DMG lacks. Empty where WRAM0 ends at $CFFF.
[[nodiscard]] std::string ram_link_flag(bool full_wram0, std::span<const std::uint8_t> header,
                                        bool vram_bank_1);

// The GNU Makefile: "make" builds NAME.gb, "make compare" checks it against NAME.sha1.
[[nodiscard]] std::string makefile_text(const ProjectBuild& build);

// The project's README.md: what each file holds, and the two commands.
[[nodiscard]] std::string readme_text(const ProjectBuild& build);

}  // namespace talvex
