/*
 * Makes up a listing from a seed in three passes. The first fixes each line's opcode, length and
 * address, the second fills in branch targets now that the addresses are known, and the third
 * hands the lines to the DebuggerListing. The first two draw from one generator, so adding or
 * moving a draw changes what is drawn after it for the same seed.
 */
#include "run_listing.h"

#include <array>
#include <random>

namespace talvex::testing {

namespace {

// Where one kind of memory ends and the next begins; no instruction may straddle one,
// since no section could hold it.
constexpr std::array<unsigned, 7> kBoundaries = {0x4000, 0x8000, 0xA000, 0xC000,
                                                 0xD000, 0xE000, 0xFF80};

// Ending right at a boundary is allowed: two bytes at $3FFE fit, two at $3FFF do not.
bool straddles(unsigned address, unsigned length) {
  for (const unsigned boundary : kBoundaries) {
    if (address < boundary && address + length > boundary) return true;
  }
  return false;
}

bool is_branch(std::uint8_t opcode) {
  const DebuggerForm form = debugger_form(opcode);
  return form.operands.find_first_of("%&") != std::string_view::npos;
}

struct Planned {
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

DebuggerListing listing_of_runs(const std::vector<RunPlan>& runs, unsigned seed) {
  std::mt19937 random(seed);
  // Gives 0 to below - 1; `below` must not be 0, or the subtraction wraps.
  const auto draw = [&](unsigned below) {
    return static_cast<unsigned>(std::uniform_int_distribution<unsigned>(0, below - 1)(random));
  };
  std::vector<std::uint8_t> plain;  // legal first bytes that branch nowhere
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    const auto byte = static_cast<std::uint8_t>(opcode);
    if (!is_illegal_opcode(byte) && !is_branch(byte)) plain.push_back(byte);
  }
  constexpr std::array<std::uint8_t, 4> kJumps = {0xC3, 0xCA, 0xCD, 0xDC};
  constexpr std::array<std::uint8_t, 3> kRelativeJumps = {0x18, 0x20, 0x38};

  // First the instructions and their addresses, then the branches' operands, which may
  // reach any run.
  std::vector<std::vector<Planned>> planned;
  for (const RunPlan& run : runs) {
    std::vector<Planned>& lines = planned.emplace_back();
    unsigned address = run.start;
    for (unsigned i = 0; i < run.lines; ++i) {
      std::vector<std::uint8_t> bytes;
      if (i % 5 == 4) {
        bytes = {i % 10 == 4 ? kRelativeJumps[draw(3)] : kJumps[draw(4)], 0, 0};
      } else {
        bytes = {plain[draw(static_cast<unsigned>(plain.size()))]};
        // The byte after $CB picks the instruction, so it is drawn before the length is looked up
        // and is not redrawn as an operand.
        if (bytes[0] == 0xCB) bytes.push_back(static_cast<std::uint8_t>(draw(256)));
        if (bytes[0] == 0x10) bytes.push_back(0);  // stop
      }
      bytes.resize(debugger_form(bytes[0], bytes.size() > 1 ? bytes[1] : 0).length);
      for (std::size_t b = 1; b < bytes.size(); ++b) {
        if (!(bytes[0] == 0xCB && b == 1) && bytes[0] != 0x10) {
          bytes[b] = static_cast<std::uint8_t>(draw(256));
        }
      }
      // A one-byte nop cannot straddle, and it may take a branch's turn, which is why the second
      // pass skips lines under two bytes.
      if (straddles(address, static_cast<unsigned>(bytes.size()))) bytes = {0x00};
      lines.push_back({static_cast<std::uint16_t>(address), bytes});
      address += static_cast<unsigned>(bytes.size());
    }
  }
  for (std::size_t r = 0; r < planned.size(); ++r) {
    std::vector<Planned>& lines = planned[r];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::uint8_t>& bytes = lines[i].bytes;
      if (bytes.size() < 2 || !is_branch(bytes[0])) continue;
      if (bytes.size() == 2) {
        // Two lines on or back, within the run: at most nine bytes away.
        const std::size_t to = i + 2 < lines.size() ? i + 2 : i - 2;
        // A jr counts from the address after it: from $0150 to $0155 the offset is $0155 - $0152 =
        // 3. A backward one is stored as its two's complement byte.
        const int offset = lines[to].address - (lines[i].address + 2);
        bytes[1] = static_cast<std::uint8_t>(offset);
      } else {
        const bool elsewhere = draw(2) == 0;
        // Any run may be drawn, so front() needs every run to have at least one line.
        const std::uint16_t target =
            elsewhere ? planned[draw(static_cast<unsigned>(planned.size()))].front().address
                      : lines[draw(static_cast<unsigned>(lines.size()))].address;
        bytes[1] = static_cast<std::uint8_t>(target & 0xFF);
        bytes[2] = static_cast<std::uint8_t>(target >> 8);
      }
    }
  }

  DebuggerListing listing;
  for (std::size_t r = 0; r < planned.size(); ++r) {
    if (r > 0) {
      listing.add_text("");
      listing.add_text("     ---- range " + std::to_string(r + 1) + " ----");
    }
    for (const Planned& line : planned[r]) listing.add_instruction(line.address, line.bytes);
  }
  return listing;
}

}  // namespace talvex::testing
