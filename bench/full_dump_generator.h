#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "random_numbers.h"

namespace talvex::bench {

// What a generated full dump holds, for the benchmark's report.
struct FullDumpStats {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::uint64_t banks = 0;  // banks listed, a cut one and every repeat counted
};

// Makes a listing of every bank of a game as a debugger dumps it: 64 banks, each listed
// at $4000-$7FFF in turn, every byte on some line and data decoded as code, as the
// debugger does. A bank is random bytes and then FF padding to its end (up to three
// quarters of it), as a game's banks are seldom full. So relative and absolute branches
// land anywhere, most of all inside the other banks' copies of $4000-$7FFF, and once
// all 64 banks are listed the modern form gives about half of the lines a label line
// (bench/run measures the share).
//
// Past the 64th bank the same 64 are listed again, in the same order, rather than new
// ones: the share of labelled lines then stays the same from one to ten million lines,
// as it would not if every new bank brought new targets.
class FullDumpGenerator {
 public:
  static constexpr unsigned kBanks = 64;

  FullDumpGenerator(std::uint64_t seed, std::string_view line_end);

  // Appends the next bank's lines, at most `max_lines` of them, to `out` and returns how
  // many it wrote.
  std::size_t append_block(std::size_t max_lines, std::string& out);

  [[nodiscard]] const FullDumpStats& stats() const noexcept { return stats_; }

 private:
  [[nodiscard]] const std::string& listed_bank(unsigned bank);

  RandomNumbers random_;
  std::string line_end_;
  std::vector<std::string> listed_banks_;  // each bank's lines, made when first listed
  unsigned next_bank_ = 0;
  FullDumpStats stats_;
};

}  // namespace talvex::bench
