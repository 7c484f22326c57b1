#pragma once

#include <cstdint>

#include "converter/program/memory_map.h"
#include "converter/program/program_image.h"

namespace talvex {

// What the traced modern form writes at a place of the image: an instruction that
// execution reaches, a word of a table, text, or bytes. Both the first pass (which marks
// where lines start) and the writer take the items from here, so that they agree.
struct TracedItem {
  enum class Kind : std::uint8_t { kInstruction, kWord, kText, kBytes };
  Kind kind = Kind::kBytes;
  std::uint8_t length = 1;
};

inline constexpr unsigned kDataLineBytes = 8;
inline constexpr unsigned kLongestText = 48;
// A run of this many printable bytes or more is written as text.
inline constexpr unsigned kShortestText = 4;

[[nodiscard]] constexpr bool is_printable(std::uint8_t byte) noexcept {
  return byte >= 0x20 && byte <= 0x7E;
}

// The length of the instruction whose first byte is `opcode`; 0 for an opcode the
// processor lacks.
[[nodiscard]] unsigned instruction_length(std::uint8_t opcode) noexcept;

// Whether an instruction leaves a as it was: stores of a, moves to other registers,
// pushes, 16-bit loads and steps, and the like. Any other makes a unknown.
[[nodiscard]] bool keeps_a(std::uint8_t opcode) noexcept;

// Whether the next instruction is not reached from this one: jr, jp, ret, reti and jp hl
// without a condition.
[[nodiscard]] constexpr bool ends_path(std::uint8_t opcode) noexcept {
  return opcode == 0x18 || opcode == 0xC3 || opcode == 0xC9 || opcode == 0xD9 || opcode == 0xE9;
}

[[nodiscard]] constexpr bool is_rst(std::uint8_t opcode) noexcept { return (opcode & 0xC7) == 0xC7; }

// The item that starts at `address` of `slot`, a listed byte, once tracing is done.
[[nodiscard]] TracedItem traced_item(const ProgramImage::Slot& slot, std::uint16_t address) noexcept;

}  // namespace talvex
