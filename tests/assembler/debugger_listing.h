#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::testing {

// An instruction form as the debugger spells it. In `operands` a placeholder stands for
// the bytes after the opcode (and after CB or the 00 of stop):
//   '#' one byte, two hex digits; '@' a 16-bit value, four hex digits, low byte first;
//   '%' the address a jp or call reaches (two bytes); '&' the address a jr reaches
//   (one byte, the offset from the next instruction).
struct DebuggerForm {
  std::string_view mnemonic;  // "db" for the opcodes the processor lacks
  std::string_view operands;
  unsigned length = 1;  // bytes of the whole instruction
};

// The form of a first byte; CB gives the form of `second` after it.
[[nodiscard]] DebuggerForm debugger_form(std::uint8_t opcode, std::uint8_t second = 0);

// The eleven first bytes that no instruction starts with.
[[nodiscard]] bool is_illegal_opcode(std::uint8_t opcode) noexcept;

// One listing line and the bytes it shows at its address.
struct ListedLine {
  std::uint16_t address = 0;
  std::vector<std::uint8_t> bytes;  // empty for a line that shows no instruction
  std::string text;                 // without line end
};

// Builds a listing in the debugger's fixed columns (address 6-9, bytes 11-12, 14-15 and
// 17-18, mnemonic 24-27, operands 29-39, comment from 41) and remembers every line's
// bytes, so that a test can look for each of them in what the assembler made.
class DebuggerListing {
 public:
  // A line in the columns, its bytes as given.
  void add(std::uint16_t address, const std::vector<std::uint8_t>& bytes, std::string_view mnemonic,
           std::string_view operands, std::string_view comment = "");
  // An instruction spelled as the debugger does, operands filled in from its bytes.
  void add_instruction(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
                       std::string_view comment = "");
  // A line that is not an instruction line, kept as written.
  void add_text(std::string_view text);
  // A line whose bytes the test wrote itself, in whatever spelling.
  void add_raw(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
               std::string_view text);

  [[nodiscard]] const std::vector<ListedLine>& lines() const noexcept { return lines_; }
  // Every line followed by `line_end`.
  [[nodiscard]] std::string text(std::string_view line_end = "\r\n") const;

 private:
  std::vector<ListedLine> lines_;
};

// The debugger's operands of an instruction at `address` with these bytes.
[[nodiscard]] std::string debugger_operands(std::uint16_t address,
                                            const std::vector<std::uint8_t>& bytes);

// Two upper-case hex digits of a byte, four of a word.
[[nodiscard]] std::string hex2(unsigned value);
[[nodiscard]] std::string hex4(unsigned value);

}  // namespace talvex::testing
