#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvex {

// What stands in an instruction's text where its operand bytes go.
enum class OperandBytes : std::uint8_t {
  kNone,         // no operand bytes
  kByte,         // n8: "$0F"
  kWord,         // n16: the name of the address, or "$C000"
  kRelative,     // jr: the label of line address + 2 + the signed byte
  kTarget,       // jp, call: the label of the 16-bit operand
  kMemory,       // [a16]: the name of the address, or "$C000"
  kHighMemory,   // ldh [a8]: the name of $FF00 + the byte, or "$FF40"
  kStackOffset,  // ld hl,sp+e8: "+$05" or "-$10"
  kSigned,       // add sp,e8: "$05" or "-$10"
  kStopByte,     // stop: nothing for 00, " $05" for any other second byte
  kPrefix,       // CB: the second byte picks the instruction
  kMissing,      // an opcode the processor lacks
  kRestart,      // rst: the name of the vector, or "$38" (the text after the operand)
};

// Where a relative jump at `address` lands: the address after its two bytes, moved by
// `offset` as a signed byte, within the 64 KiB of addresses.
[[nodiscard]] constexpr std::uint16_t relative_target(std::uint16_t address,
                                                      std::uint8_t offset) noexcept {
  return static_cast<std::uint16_t>(address + 2 + static_cast<std::int8_t>(offset));
}

// One instruction of the processor as the modern form writes it: `text` with the operand
// written at `operand_at`, and the number of bytes it has. Past its longest text, `text`
// holds as many zero bytes, so that a block of kLongestText bytes can be copied from
// anywhere in the text.
struct InstructionForm {
  static constexpr std::size_t kLongestText = 16;
  std::array<char, 2 * kLongestText> text{};
  std::uint8_t size = 0;
  std::uint8_t operand_at = 0;
  std::uint8_t length = 0;
  OperandBytes operand = OperandBytes::kNone;

  [[nodiscard]] constexpr std::string_view before() const noexcept {
    return {text.data(), operand_at};
  }
  [[nodiscard]] constexpr std::string_view after() const noexcept {
    return {text.data() + operand_at, static_cast<std::size_t>(size - operand_at)};
  }
};

// The forms of the 256 opcodes, and of the 256 second bytes after CB. Every line of a
// listing looks one up, twice, so the look-up is inline.
extern const std::array<InstructionForm, 256> kInstructionForms;
extern const std::array<InstructionForm, 256> kPrefixedForms;

[[nodiscard]] inline const InstructionForm& instruction_form(std::uint8_t opcode) noexcept {
  return kInstructionForms[opcode];
}
[[nodiscard]] inline const InstructionForm& prefixed_form(std::uint8_t second_byte) noexcept {
  return kPrefixedForms[second_byte];
}

}  // namespace talvex
