#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::testing {

// A listing line in the debugger's columns: address at 6, opcode at 11, mnemonic at
// 24, operands at 29 and, when given, a comment at 41.
std::string listing_line(const std::string& address, const std::string& opcode,
                         const std::string& mnemonic, const std::string& operands,
                         const std::string& comment = "");

// Whether a random listing holds lines "end" and branches to "end". A conversion stops
// at the first line "end" and collects no target after a branch to "end", so a listing
// with them is converted only up to its first few dozen lines: only tests of the end
// marker ask for them.
enum class EndMarkers { kNone, kSome };

// Listing file bytes drawn from `seed`: mostly well-formed lines with branches inside
// and outside the listing, mixed with the inputs that stress the converter: lower-case
// opcodes, empty and very long lines, stray CR and LF CR, binary junk, and, when asked
// for, lines "end" and branches to "end".
std::string random_listing(std::uint32_t seed, std::size_t lines,
                           EndMarkers end_markers = EndMarkers::kNone);

// The number of lines of `bytes` that end in CR LF, as every line Save writes does.
std::size_t source_line_count(std::string_view bytes);

// Listing file bytes drawn from `seed` whose byte columns carry the meaning: whole
// instructions and stray bytes, runs in ROM0, ROMX, RAM, HRAM and outside every region,
// an address range listed again with other instruction boundaries, branches to lines
// of the listing and beyond it, comment lines between runs. The mnemonic columns hold
// text that matches no byte.
std::string random_byte_listing(std::uint32_t seed, std::size_t lines);

// Writes the file `file_name` of `megabytes` blocks of a little over 1 MiB, each of one
// listing line repeated: a listing larger than a reader's first room. Gives its size, 0
// when it cannot be written.
std::size_t write_large_listing(const std::string& file_name, std::size_t megabytes);

}  // namespace talvex::testing
