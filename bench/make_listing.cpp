// talvex-make-listing: writes a disassembly listing of a Game Boy program, of any number
// of lines, the same bytes for the same seed, for the benchmark to convert: a made-up
// program, with --full-dump every bank of a game's ROM dumped one after another, or with
// --repeated one address or a three-line loop listed again and again (a trace). With
// --entry the listing is a whole program: the cartridge's entry at $0100 comes first.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "full_dump_generator.h"
#include "listing_generator.h"
#include "repeated_generator.h"

namespace {

// Lines a block of the made-up program, whose branches reach each other; a ROM bank
// holds a few thousand. A full dump's block is one bank, however long.
constexpr std::size_t kBlockLines = 4096;
constexpr std::size_t kWholeBank = SIZE_MAX;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

// The cartridge's entry, `nop` and a jump to `first` (the program's first line), in
// the columns the generators print, so that a tracer starting at $0100 reaches the code.
std::string entry_lines(std::uint16_t first, std::string_view line_end) {
  char jump[64];
  std::snprintf(jump, sizeof jump, "     0101 C3 %02X %02X     jp   %04X", first & 0xFF, first >> 8,
                static_cast<unsigned>(first));
  return std::string("     0100 00           nop").append(line_end).append(jump).append(line_end);
}

bool write_all(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Writes `lines` lines of the generator's blocks, each at most `block_lines` long, to
// `file`; false when a write fails.
template <typename Generator>
bool write_listing(Generator& generator, std::uint64_t lines, std::size_t block_lines,
                   std::FILE* file) {
  std::string buffer;
  buffer.reserve(2 * kFlushBytes);
  bool written = true;
  for (std::uint64_t done = 0; done < lines && written;) {
    const std::uint64_t left = lines - done;
    done += generator.append_block(left < block_lines ? left : block_lines, buffer);
    if (buffer.size() >= kFlushBytes || done == lines) {
      written = write_all(file, buffer);
      buffer.clear();
    }
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes a Game Boy disassembly listing for the benchmark.", "talvex-make-listing"};
  std::uint64_t lines = 0;
  std::string output_file;
  std::uint64_t seed = 1;
  std::string line_ends = "crlf";
  bool show_stats = false;
  bool full_dump = false;
  app.add_option("LINES", lines, "Number of lines")->required();
  app.add_option("-o,--output", output_file, "File to write; standard output when not given");
  app.add_option("--seed", seed, "Seed of the random choices")->capture_default_str();
  app.add_option("--line-ends", line_ends, "Line ends: crlf or lf")
      ->check(CLI::IsMember({"crlf", "lf"}))
      ->capture_default_str();
  app.add_flag("--full-dump", full_dump,
               "Every bank of a game's ROM, 64 banks of random bytes listed at 4000-7FFF in turn "
               "(and again from the first), data decoded as code");
  std::string repeated;
  app.add_option("--repeated", repeated,
                 "One address listed again and again (one-address), or a three-line loop "
                 "(loop), as a trace of a running program in listing columns")
      ->check(CLI::IsMember({"one-address", "loop"}))
      ->excludes("--full-dump");
  bool entry = false;
  app.add_flag("--entry", entry,
               "A whole program: the cartridge's entry at 0100 (nop, jp to the first line) "
               "before the LINES lines; the made-up program's paths then run on (no return, "
               "no jp (hl), no branch out of the listing)")
      ->excludes("--repeated");
  app.add_flag("--stats", show_stats, "Print what the listing holds to standard error");
  CLI11_PARSE(app, argc, argv);

  std::FILE* file = output_file.empty() ? stdout : std::fopen(output_file.c_str(), "wb");
  if (file == nullptr) {
    std::perror(output_file.c_str());
    return 1;
  }

  const std::string_view line_end = line_ends == "crlf" ? "\r\n" : "\n";
  talvex::bench::ListingGenerator made_up(seed, line_end, entry);
  talvex::bench::FullDumpGenerator dump(seed, line_end);
  talvex::bench::RepeatedGenerator trace(repeated == "loop" ? talvex::bench::Repeated::kLoop
                                                           : talvex::bench::Repeated::kOneAddress,
                                         line_end);
  constexpr std::uint16_t kMadeUpStart = 0x0150;
  constexpr std::uint16_t kDumpStart = 0x4000;
  bool written = !entry || write_all(file, entry_lines(full_dump ? kDumpStart : kMadeUpStart, line_end));
  if (written && !repeated.empty()) {
    written = write_listing(trace, lines, kBlockLines, file);
  } else if (written && full_dump) {
    written = write_listing(dump, lines, kWholeBank, file);
  } else if (written) {
    written = write_listing(made_up, lines, kBlockLines, file);
  }
  if (!written || std::fflush(file) != 0 || (file != stdout && std::fclose(file) != 0)) {
    std::perror(output_file.empty() ? "standard output" : output_file.c_str());
    return 1;
  }

  if (show_stats && !repeated.empty()) {
    std::cerr << "lines " << lines << '\n';
  } else if (show_stats && full_dump) {
    const talvex::bench::FullDumpStats& stats = dump.stats();
    std::cerr << "lines " << stats.lines << "\nbytes " << stats.bytes << "\nbanks " << stats.banks
              << '\n';
  } else if (show_stats) {
    const talvex::bench::ListingStats& stats = made_up.stats();
    std::cerr << "lines " << stats.lines << "\nbytes " << stats.bytes << "\nbranches "
              << stats.branches << "\noutside_targets " << stats.outside_targets << "\ncomments "
              << stats.comments << '\n';
  }
  return 0;
}
