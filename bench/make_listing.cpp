// talvex-make-listing: writes a made-up disassembly listing of a Game Boy program, of
// any number of lines, the same bytes for the same seed, for the benchmark to convert.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "listing_generator.h"

namespace {

// Lines a block whose branches reach each other; a ROM bank holds a few thousand.
constexpr std::size_t kBlockLines = 4096;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

bool write_all(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes a made-up Game Boy disassembly listing for the benchmark.",
               "talvex-make-listing"};
  std::uint64_t lines = 0;
  std::string output_file;
  std::uint64_t seed = 1;
  std::string line_ends = "crlf";
  bool show_stats = false;
  app.add_option("LINES", lines, "Number of lines")->required();
  app.add_option("-o,--output", output_file, "File to write; standard output when not given");
  app.add_option("--seed", seed, "Seed of the random choices")->capture_default_str();
  app.add_option("--line-ends", line_ends, "Line ends: crlf or lf")
      ->check(CLI::IsMember({"crlf", "lf"}))
      ->capture_default_str();
  app.add_flag("--stats", show_stats, "Print what the listing holds to standard error");
  CLI11_PARSE(app, argc, argv);

  std::FILE* file = output_file.empty() ? stdout : std::fopen(output_file.c_str(), "wb");
  if (file == nullptr) {
    std::perror(output_file.c_str());
    return 1;
  }

  talvex::bench::ListingGenerator generator(seed, line_ends == "crlf" ? "\r\n" : "\n");
  std::string buffer;
  buffer.reserve(kFlushBytes + kBlockLines * 96);
  bool written = true;
  for (std::uint64_t done = 0; done < lines && written;) {
    const std::uint64_t left = lines - done;
    done += generator.append_block(left < kBlockLines ? left : kBlockLines, buffer);
    if (buffer.size() >= kFlushBytes || done == lines) {
      written = write_all(file, buffer);
      buffer.clear();
    }
  }
  if (!written || std::fflush(file) != 0 || (file != stdout && std::fclose(file) != 0)) {
    std::perror(output_file.empty() ? "standard output" : output_file.c_str());
    return 1;
  }

  if (show_stats) {
    const talvex::bench::ListingStats& stats = generator.stats();
    std::cerr << "lines " << stats.lines << "\nbytes " << stats.bytes << "\nbranches "
              << stats.branches << "\noutside_targets " << stats.outside_targets << "\ncomments "
              << stats.comments << '\n';
  }
  return 0;
}
