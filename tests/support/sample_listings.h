#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvex::testing {

// A listing line in the debugger's columns: address at 6, opcode at 11, mnemonic at
// 24, operands at 29 and, when given, a comment at 41.
std::string listing_line(const std::string& address, const std::string& opcode,
                         const std::string& mnemonic, const std::string& operands,
                         const std::string& comment = "");

// Listing file bytes drawn from `seed`: mostly well-formed lines with branches inside
// and outside the listing, mixed with the inputs that stress the converter: lower-case
// opcodes, lines "end", empty and very long lines, stray CR and LF CR, binary junk.
std::string random_listing(std::uint32_t seed, std::size_t lines);

// Listing file bytes drawn from `seed` whose byte columns carry the meaning: whole
// instructions and stray bytes, runs in ROM0, ROMX, RAM, HRAM and outside every region,
// an address range listed again with other instruction boundaries, branches to lines
// of the listing and beyond it, comment lines between runs. The mnemonic columns hold
// text that matches no byte.
std::string random_byte_listing(std::uint32_t seed, std::size_t lines);

}  // namespace talvex::testing
