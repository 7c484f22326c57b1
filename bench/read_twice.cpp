// talvex-bench-read: reads a listing file as talvex-convert reads it, twice, block by
// block, cutting its lines and reading each line's address and bytes, and converts and
// writes nothing. What it costs is the part of a conversion that its two passes over
// the file fix, whatever is done with the lines: bench/run shows it beside dd.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "converter/text/listed_bytes.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"

int main(int argc, char** argv) {
  CLI::App app{"Reads a listing twice as talvex-convert does, converting nothing."};
  std::string listing;
  app.add_option("LISTING", listing, "Listing file")->required();
  CLI11_PARSE(app, argc, argv);
  try {
    const talvex::FileDescriptor file = talvex::open_listing(listing);
    talvex::ListingReader reader(file.get());
    // Every line's facts go into a sum that is printed, so that none of the reading is
    // left out by the compiler.
    std::uint64_t sum = 0;
    for (int pass = 0; pass < 2; ++pass) {
      reader.for_each_line([&sum](std::string_view line) {
        talvex::ListedBytes listed;
        if (talvex::read_listed_bytes(line, listed)) {
          sum += listed.address + listed.bytes + listed.count;
        }
        return true;
      });
    }
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talvex-bench-read: %s\n", error.what());
    return 1;
  }
  return 0;
}
