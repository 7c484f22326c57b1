#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace talvex::bench {

// One instruction as a debugger prints it (the converter's InstructionForm is how the
// modern form writes it). In `operands` the placeholders stand
// for the bytes that follow the opcode, and each adds its bytes to the instruction:
//   '#'  an 8-bit value, two hex digits (one byte)
//   '@'  a 16-bit value, four hex digits (two bytes, printed low byte first)
//   '%'  the absolute address a jump or call reaches (two bytes)
//   '&'  the address a relative jump reaches (one byte, the offset)
struct PrintedForm {
  std::uint8_t opcode;
  int extra_byte;  // the fixed second byte of the CB-prefixed forms, or -1
  std::string_view mnemonic;
  std::string_view operands;
  unsigned weight;  // how often it is drawn among the forms of its table
};

// The jumps, relative jumps and calls whose operand the converter collects as a target.
[[nodiscard]] std::span<const PrintedForm> branch_forms() noexcept;

// Everything else: mostly forms whose operands the converter rewrites (immediates,
// high-page and absolute loads, RST), and the common forms it passes through.
[[nodiscard]] std::span<const PrintedForm> other_forms() noexcept;

// The placeholder of a form, if any, and the instruction's length in bytes.
[[nodiscard]] char placeholder_of(const PrintedForm& form) noexcept;
[[nodiscard]] unsigned length_of(const PrintedForm& form) noexcept;

}  // namespace talvex::bench
