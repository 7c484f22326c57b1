#include "repeated_generator.h"

#include <vector>

#include "debugger_listing.h"

namespace talvex::bench {

RepeatedGenerator::RepeatedGenerator(Repeated repeated, std::string_view line_end) {
  testing::DebuggerListing listing;
  if (repeated == Repeated::kOneAddress) {
    // halt: what a trace of a program waiting for an interrupt shows.
    listing.add_instruction(0x0150, {0x76});
  } else {
    // ld a,$01; dec a; jr nz back to the first: in ROMX, where the copies with a bank
    // name their own labels.
    listing.add_instruction(0x4150, {0x3E, 0x01});
    listing.add_instruction(0x4152, {0x3D});
    listing.add_instruction(0x4153, {0x20, 0xFB});
  }
  repeat_ = listing.text(line_end);
}

std::size_t RepeatedGenerator::append_block(std::size_t max_lines, std::string& out) {
  for (std::size_t written = 0; written < max_lines; ++written) {
    const std::size_t end = repeat_.find('\n', at_) + 1;
    out.append(repeat_, at_, end - at_);
    at_ = end == repeat_.size() ? 0 : end;
  }
  return max_lines;
}

}  // namespace talvex::bench
