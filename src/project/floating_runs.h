#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/listed_places.h"
#include "project/listed_rom.h"

namespace talvex {

// The runs of a listing that have no place of their own (code listed in RAM, which the
// program copies there; copies without a bank), whose sections the linker places where
// it finds room. A ROM filled from the program's leaves none: each is found in the ROM
// by its bytes and placed there, as the original program has it.
class FloatingRuns {
 public:
  // Takes the part of listing line `line`; only those without a bank are kept.
  void take(const ListedPart& part, std::size_t line);

  // Finds each run's bytes in `rom` where `listed` holds none, marks them listed, and
  // keeps where each run lies. Throws Error for a run that the ROM holds nowhere.
  void place(std::span<const std::uint8_t> rom, ListedRom& listed, bool without_banks);

  // The lines that open the sections of the runs, in the listing's order: `writer_line`,
  // the writer's line of a section without an address, with the place of its run.
  // Gives the line as it is once every run's section is opened.
  [[nodiscard]] std::string placed_line(std::string_view writer_line);

 private:
  struct Run {
    std::size_t index = 0;
    std::size_t first_line = 0;
    std::vector<std::uint8_t> bytes;
    std::string place;  // ", ROM0[$AAAA]" or ", ROMX[$AAAA], BANK[B]"
  };
  std::vector<Run> runs_;
  std::size_t opened_ = 0;
};

}  // namespace talvex
