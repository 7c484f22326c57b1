#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instruction_table.h"
#include "random_numbers.h"

namespace talvex::bench {

// What a generated listing holds, for the benchmark's report.
struct ListingStats {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::uint64_t branches = 0;         // jumps, relative jumps and calls
  std::uint64_t outside_targets = 0;  // branches to an address no line carries
  std::uint64_t comments = 0;         // lines with a trailing comment
};

// Makes a listing as a debugger prints a Game Boy program: fixed columns, upper-case
// hex, one instruction a line, addresses rising by the instruction's length. The same
// seed gives the same bytes on every machine.
//
// Code runs from 0150 to 7FFF and then starts over at 4000, as the next ROM bank
// would, so any number of lines keeps to real ROM addresses. About one line in six is
// a jump, relative jump or call. Relative jumps reach a nearby instruction; nine in ten
// jumps and calls to an absolute address reach an instruction of the listing, the rest
// RAM (C000-DFFF or the FF80 routine), where no line is. Branches land only on "entry"
// addresses, a fixed eighth of all, so the share of lines that get a label stays the
// same from a small listing to a huge one.
//
// As a whole program (`whole_program`), every path runs on: no `ret`, `reti` or
// `jp (hl)` is drawn and no branch leaves the listing, so that execution traced from
// the entry reaches the code rather than stopping within a few lines.
class ListingGenerator {
 public:
  ListingGenerator(std::uint64_t seed, std::string_view line_end, bool whole_program = false);

  // Appends up to `max_lines` more lines (a block whose branches reach each other) to
  // `out` and returns how many it wrote.
  std::size_t append_block(std::size_t max_lines, std::string& out);

  [[nodiscard]] const ListingStats& stats() const noexcept { return stats_; }

 private:
  struct Instruction {
    const PrintedForm* form;
    std::uint16_t address;
  };

  [[nodiscard]] std::uint16_t absolute_target() noexcept;
  [[nodiscard]] std::uint16_t relative_target(std::size_t from) noexcept;
  void append_line(const Instruction& instruction, std::size_t index, std::string& out);

  [[nodiscard]] const PrintedForm& drawn_form(bool branch) noexcept;

  RandomNumbers random_;
  std::string line_end_;
  bool whole_program_;
  std::uint16_t next_address_ = 0x0150;
  std::vector<std::uint16_t> branch_draw_;  // form indexes, each repeated by its weight
  std::vector<std::uint16_t> other_draw_;
  std::vector<Instruction> block_;
  std::vector<std::size_t> entries_;  // indexes into block_ of entry addresses
  ListingStats stats_;
};

}  // namespace talvex::bench
