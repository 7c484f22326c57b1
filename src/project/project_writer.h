#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "converter/code_mode.h"
#include "converter/listing_conversion.h"
#include "converter/names/hardware_names.h"
#include "converter/names/symbol_names.h"
#include "converter/program/rom_banks.h"

namespace talvex {

// What a project is written from: the listing, and what talvex-convert's options and the
// window's give beside it.
struct ProjectOptions {
  std::string listing;      // a file name; "-" reads standard input
  std::string folder;       // where the project goes
  std::string symbol_file;  // empty: none
  // The banks of the copies of $4000-$7FFF; nothing: found in the ROM, or 1 without one.
  std::optional<RomBanks> banks;
  HardwareNames hardware = kDefaultHardwareNames;
  CodeMode code = CodeMode::kChosen;
  // The cartridge type where the listing shows no byte at $0147 (--mbc); nothing: the
  // ROM's, where it is given.
  std::optional<std::uint8_t> cartridge_type;
  std::string rom;            // the program's ROM; empty: none
  bool rom_in_place = false;  // INCBIN names the ROM where it lies instead of a copy
};

// What writing the project tells besides its files.
struct ProjectReport {
  ConversionReport conversion;
  SymbolFileCounts symbol_counts;
  RomBanks banks;                 // those of the copies of $4000-$7FFF, found or given
  std::vector<unsigned> found_banks;  // those found in the ROM, copy by copy
  std::vector<std::string> sources;
  bool whole_program = false;  // NAME.sha1 written
  // The ".image" marks written as bytes, not as PNG files: this build writes none, or
  // the listing lacks some of their bytes and no ROM gives them.
  std::size_t images_without_png = 0;
  std::size_t images_not_listed = 0;
};

// Writes the listing's modern form as a project into the folder (see ProjectFolder):
// a source file per ROM bank and one for the RAM, each its own object ending with the
// DEF lines of the names it uses, the Makefile, README.md, NAME.sha1 where the whole
// program is known, and, with the ROM, what the listing lacks from it (copied as
// baserom.gb unless it is named in place).
// Throws Error; then no file of the folder has changed.
ProjectReport write_project(const ProjectOptions& options);

// The program's name for a listing file: its name without folders and extension, with
// anything but letters, digits, "_" and "-" made "_".
[[nodiscard]] std::string program_name(const std::string& listing);

}  // namespace talvex
