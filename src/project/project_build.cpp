/*
 * Turns what is known of a converted program into the texts that rebuild it: the flags for rgbfix
 * and rgblink, the Makefile and the README. The functions keep no state and write no file; they
 * give strings back. The two flag functions read the cartridge header and take a short one as
 * unknown. The two text functions read the same ProjectBuild, so the file names in the Makefile's
 * rules and in the README's table agree.
 */
#include "project/project_build.h"

#include <cstdio>

#include "converter/modern/header_comments.h"
#include "converter/program/cartridge_header.h"

namespace talvex {

namespace {

// The object of a source file: its name ending .o instead of .asm.
std::string object_of(const std::string& source) {
  // Cuts at the last dot: "bank_001.asm" gives "bank_001.o". A name without a dot is kept whole
  // and gets ".o" added.
  return source.substr(0, source.rfind('.')) + ".o";
}

}  // namespace

std::string fix_flags_of(std::span<const std::uint8_t> header) {
  std::string flags = "-v -p 0xFF";
  // first<kHeaderEnd>() needs a span of at least that size, so a shorter header has to leave here.
  // The field flags are then joined with no space between, so their text must bring its own.
  if (header.size() < kHeaderEnd) return flags;
  return flags + rgbfix_field_flags(header.first<kHeaderEnd>());
}

std::string ram_link_flag(bool full_wram0, std::span<const std::uint8_t> header,
                          bool vram_bank_1) {
  if (!full_wram0) return {};
  // The size is tested before the byte is read. A header too short to hold the flag leaves
  // dmg_only false and so gives "-w"; a flag of $00 without VRAM bank 1 gives "-d".
  const bool dmg_only = header.size() > kCgbFlagAddress && header[kCgbFlagAddress] != 0x80 &&
                        header[kCgbFlagAddress] != 0xC0;
  return dmg_only && !vram_bank_1 ? "-d" : "-w";
}

std::string makefile_text(const ProjectBuild& build) {
  const std::string& name = build.name;
  std::string objects;
  for (const std::string& source : build.sources) objects.append(" ").append(object_of(source));
  std::string graphics;
  std::string graphics_rules;
  // An image's file name is needed at two places of the Makefile, the GRAPHICS list and its own
  // rule, so both texts are gathered here before the whole is put together.
  for (const ProjectGraphics& image : build.images) {
    const std::string file = "gfx/" + image.name;
    graphics.append(" ").append(file).append(".2bpp");
    // Tiles in rows as the PNG shows them (no --columns), none left out as a repeat (no
    // -u), 2 bits a pixel, each shade back to the colour that the mark's palette gave it.
    char palette[8];
    std::snprintf(palette, sizeof palette, "%02X", image.palette);
    // A rule for each image rather than one pattern rule, since -c and -x differ between images. A
    // filler of 0 leaves -x out.
    graphics_rules += file + ".2bpp: " + file + ".png\n\t$(RGBGFX) -d 2 -c dmg=" + palette +
                      (image.filler != 0 ? " -x " + std::to_string(image.filler) : std::string()) +
                      " -o $@ $<\n\n";
  }
  // In the pattern rule $< is the first prerequisite, so %.asm must stay in front; the ROM and the
  // graphics follow it so that they exist before a source is assembled and a change in them
  // assembles the sources again. Recipe lines must begin with a tab. The tools are set with ?=,
  // which lets the environment name others.
  std::string text =
      "# Builds " + name + ".gb from the sources that Talvex wrote from " + build.listing +
      ": \"make\" (\"make -j\" assembles the banks at once), then \"make compare\".\n"
      "RGBASM ?= rgbasm\n"
      "RGBLINK ?= rgblink\n"
      "RGBFIX ?= rgbfix\n" +
      std::string(build.images.empty() ? "" : "RGBGFX ?= rgbgfx\nGRAPHICS :=" + graphics + "\n") +
      "ASFLAGS ?=\n"
      "OBJECTS :=" + objects + "\n"
      "\n"
      ".PHONY: all compare clean\n"
      "all: " + name + ".gb\n"
      "\n"
      "%.o: %.asm" + (build.rom_copied ? std::string(" ").append(kBaseRom) : std::string()) +
      (build.images.empty() ? "" : " $(GRAPHICS)") + "\n"
      "\t$(RGBASM) $(ASFLAGS) -o $@ $<\n"
      "\n" + graphics_rules +
      name + ".gb: $(OBJECTS)\n"
      "\t$(RGBLINK)" + (build.without_banks ? " -t" : "") +
      (build.ram_flag.empty() ? "" : " " + build.ram_flag) + " -n " + name + ".sym -m " + name +
      ".map -o $@ $(OBJECTS)\n"
      "\t$(RGBFIX) " + build.fix_flags + " $@\n"
      "\n"
      "compare: " + name + ".gb\n";
  if (build.has_sha1) {
    text += "\tsha1sum -c " + name + ".sha1\n";
  } else {
    // With no checksum to test against, the recipe ends with exit 1, so that "make compare" fails
    // instead of seeming to have found the program equal.
    text += "\t@echo \"No " + name +
            ".sha1: the listing does not hold the whole program (give the ROM with --rom).\"; "
            "exit 1\n";
  }
  text += "\n"
          "clean:\n"
          "\trm -f $(OBJECTS)" + std::string(build.images.empty() ? "" : " $(GRAPHICS)") + " " + name + ".gb " + name + ".sym " + name + ".map\n";
  return text;
}

std::string readme_text(const ProjectBuild& build) {
  const std::string& name = build.name;
  std::string text = "# " + name + "\n\nThe source of " + name +
                     ".gb for RGBDS 1.0 and later, written by Talvex from " + build.listing +
                     ".\n\n| File | What it holds |\n|---|---|\n";
  for (const std::string& source : build.sources) {
    if (source == "ram.asm") {
      text += "| `ram.asm` | The RAM's variables, declared by their names |\n";
    } else if (source.starts_with("bank_")) {
      // Reads the digits after "bank_" in base 10 and stops at the dot: "bank_012.asm" gives 12.
      // std::stoul throws where no digit follows, so a source named this way must have its number
      // there.
      const unsigned bank = static_cast<unsigned>(std::stoul(source.substr(5)));
      text += "| `" + source + "` | ROM bank " + std::to_string(bank) +
              (bank == 0 ? " ($0000-$3FFF" + std::string(build.without_banks ? "-$7FFF" : "") + ")"
                         : " ($4000-$7FFF)") +
              " |\n";
    } else {
      text += "| `" + source + "` | Bytes that the linker places in any bank with room |\n";
    }
  }
  if (build.hardware_include) {
    text += "| `hardware.inc` | Not written: the hardware registers' names, which every source "
            "includes; put it here |\n";
  }
  if (build.rom_copied) {
    text += "| `" + std::string(kBaseRom) +
            "` | The original ROM, whose bytes that the listing lacks the sources include |\n";
  } else if (!build.rom.empty()) {
    text += "| (" + build.rom + ") | The original ROM, whose bytes that the listing lacks the "
            "sources include from where it lies |\n";
  }
  for (const ProjectGraphics& image : build.images) {
    char place[64];
    std::snprintf(place, sizeof place, "$%X bytes at $%04X of bank %u", image.length,
                  image.address, image.bank);
    text += "| `gfx/" + image.name + ".png` | The tiles that the symbol file marks as an image (" +
            place + "), in its four greys; make builds them into `gfx/" + image.name +
            ".2bpp` with rgbgfx, for the sources to include |\n";
  }
  text += "| `Makefile` | The build: " + std::string(build.images.empty() ? "" : "rgbgfx for each image, ") +
          "rgbasm for each source, rgblink, rgbfix |\n";
  if (build.has_sha1) {
    text += "| `" + name + ".sha1` | The SHA-1 of the original program |\n";
  }
  text += "\nBuild it with RGBDS on the PATH:\n\n```sh\nmake -j\nmake compare\n```\n\n"
          "`make` builds `" + name + ".gb`; `make compare` checks that it is the original, "
          "byte for byte" +
          std::string(build.has_sha1 ? "" : " (here it cannot: the whole program is not known)") +
          ".\nTalvex writes this folder again whole from the listing; keep your changes "
          "elsewhere, or stop converting once you edit the sources.\n";
  return text;
}

}  // namespace talvex
