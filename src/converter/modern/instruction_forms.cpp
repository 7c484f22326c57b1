#include "converter/modern/instruction_forms.h"

namespace talvex {

namespace {

using O = OperandBytes;

constexpr std::uint8_t length_of(OperandBytes operand) noexcept {
  switch (operand) {
    case O::kNone:
    case O::kRestart:
      return 1;
    case O::kWord:
    case O::kTarget:
    case O::kMemory:
      return 3;
    case O::kMissing:
      return 0;
    case O::kByte:
    case O::kRelative:
    case O::kHighMemory:
    case O::kStackOffset:
    case O::kSigned:
    case O::kStopByte:
    case O::kPrefix:
      return 2;
  }
  return 0;
}

// " mnemonic operands", the mnemonic padded to four when operands follow; a "#" in
// `operands` marks where the operand bytes go, and is not written.
constexpr InstructionForm form(std::string_view mnemonic, std::string_view operands = {},
                               OperandBytes operand = O::kNone) {
  InstructionForm f;
  std::size_t at = 0;
  f.text[at++] = ' ';
  for (const char c : mnemonic) f.text[at++] = c;
  f.operand_at = static_cast<std::uint8_t>(at);
  if (!operands.empty()) {
    while (at < 5) f.text[at++] = ' ';
    f.text[at++] = ' ';
    for (const char c : operands) {
      if (c == '#') {
        f.operand_at = static_cast<std::uint8_t>(at);
      } else {
        f.text[at++] = c;
      }
    }
  }
  f.size = static_cast<std::uint8_t>(at);
  if (operand == O::kNone || operand == O::kMissing) f.operand_at = f.size;
  f.operand = operand;
  f.length = length_of(operand);
  return f;
}

constexpr InstructionForm kMissingOpcode = form("", {}, O::kMissing);

// Joins two short texts, for the operand lists made from register names.
struct Joined {
  std::array<char, 12> text{};
  std::size_t size = 0;
  constexpr Joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    for (const std::string_view part : {a, b, c}) {
      for (const char ch : part) text[size++] = ch;
    }
  }
  [[nodiscard]] constexpr std::string_view view() const { return {text.data(), size}; }
};

constexpr std::array<std::string_view, 8> kRegisters = {"b", "c", "d", "e", "h", "l", "[hl]", "a"};
constexpr std::array<std::string_view, 8> kArithmetic = {"add", "adc", "sub", "sbc",
                                                         "and", "xor", "or",  "cp"};
// The accumulator written before the second operand: gbz80(7) writes it for add, adc and
// sbc; sub, and, xor, or and cp leave it implicit, as maintained projects write them.
constexpr std::array<std::string_view, 8> kAccumulator = {"a,", "a,", "", "a,", "", "", "", ""};
constexpr std::array<std::string_view, 8> kRotations = {"rlc", "rrc", "rl",   "rr",
                                                        "sla", "sra", "swap", "srl"};
constexpr std::array<std::string_view, 8> kRestarts = {"$00", "$08", "$10", "$18",
                                                       "$20", "$28", "$30", "$38"};
constexpr std::array<std::string_view, 8> kBits = {"0", "1", "2", "3", "4", "5", "6", "7"};

constexpr std::array<InstructionForm, 256> kForms = [] {
  std::array<InstructionForm, 256> t{};
  t[0x00] = form("nop");
  t[0x01] = form("ld", "bc,#", O::kWord);
  t[0x02] = form("ld", "[bc],a");
  t[0x03] = form("inc", "bc");
  t[0x07] = form("rlca");
  t[0x08] = form("ld", "[#],sp", O::kMemory);
  t[0x09] = form("add", "hl,bc");
  t[0x0A] = form("ld", "a,[bc]");
  t[0x0B] = form("dec", "bc");
  t[0x0F] = form("rrca");
  t[0x10] = form("stop", "", O::kStopByte);
  t[0x11] = form("ld", "de,#", O::kWord);
  t[0x12] = form("ld", "[de],a");
  t[0x13] = form("inc", "de");
  t[0x17] = form("rla");
  t[0x18] = form("jr", "#", O::kRelative);
  t[0x19] = form("add", "hl,de");
  t[0x1A] = form("ld", "a,[de]");
  t[0x1B] = form("dec", "de");
  t[0x1F] = form("rra");
  t[0x20] = form("jr", "nz,#", O::kRelative);
  t[0x21] = form("ld", "hl,#", O::kWord);
  t[0x22] = form("ld", "[hli],a");
  t[0x23] = form("inc", "hl");
  t[0x27] = form("daa");
  t[0x28] = form("jr", "z,#", O::kRelative);
  t[0x29] = form("add", "hl,hl");
  t[0x2A] = form("ld", "a,[hli]");
  t[0x2B] = form("dec", "hl");
  t[0x2F] = form("cpl");
  t[0x30] = form("jr", "nc,#", O::kRelative);
  t[0x31] = form("ld", "sp,#", O::kWord);
  t[0x32] = form("ld", "[hld],a");
  t[0x33] = form("inc", "sp");
  t[0x37] = form("scf");
  t[0x38] = form("jr", "c,#", O::kRelative);
  t[0x39] = form("add", "hl,sp");
  t[0x3A] = form("ld", "a,[hld]");
  t[0x3B] = form("dec", "sp");
  t[0x3F] = form("ccf");
  for (std::size_t r = 0; r < 8; ++r) {
    t[0x04 + 8 * r] = form("inc", kRegisters[r]);
    t[0x05 + 8 * r] = form("dec", kRegisters[r]);
    t[0x06 + 8 * r] = form("ld", Joined(kRegisters[r], ",#").view(), O::kByte);
    for (std::size_t s = 0; s < 8; ++s) {
      t[0x40 + 8 * r + s] = form("ld", Joined(kRegisters[r], ",", kRegisters[s]).view());
      t[0x80 + 8 * r + s] = form(kArithmetic[r], Joined(kAccumulator[r], kRegisters[s]).view());
    }
    t[0xC6 + 8 * r] = form(kArithmetic[r], Joined(kAccumulator[r], "#").view(), O::kByte);
    // The vector's number follows the operand's place: written where it has no name.
    t[0xC7 + 8 * r] = form("rst", Joined("#", kRestarts[r]).view(), O::kRestart);
  }
  t[0x76] = form("halt");
  constexpr std::array<std::string_view, 4> kConditions = {"nz", "z", "nc", "c"};
  for (std::size_t c = 0; c < 4; ++c) {
    t[0xC0 + 8 * c] = form("ret", kConditions[c]);
    t[0xC2 + 8 * c] = form("jp", Joined(kConditions[c], ",#").view(), O::kTarget);
    t[0xC4 + 8 * c] = form("call", Joined(kConditions[c], ",#").view(), O::kTarget);
  }
  constexpr std::array<std::string_view, 4> kPairs = {"bc", "de", "hl", "af"};
  for (std::size_t p = 0; p < 4; ++p) {
    t[0xC1 + 16 * p] = form("pop", kPairs[p]);
    t[0xC5 + 16 * p] = form("push", kPairs[p]);
  }
  t[0xC3] = form("jp", "#", O::kTarget);
  t[0xC9] = form("ret");
  t[0xCB] = form("", {}, O::kPrefix);
  t[0xCD] = form("call", "#", O::kTarget);
  t[0xD9] = form("reti");
  t[0xE0] = form("ldh", "[#],a", O::kHighMemory);
  t[0xE2] = form("ldh", "[c],a");
  t[0xE8] = form("add", "sp,#", O::kSigned);
  t[0xE9] = form("jp", "hl");
  t[0xEA] = form("ld", "[#],a", O::kMemory);
  t[0xF0] = form("ldh", "a,[#]", O::kHighMemory);
  t[0xF2] = form("ldh", "a,[c]");
  t[0xF3] = form("di");
  t[0xF8] = form("ld", "hl,sp#", O::kStackOffset);
  t[0xF9] = form("ld", "sp,hl");
  t[0xFA] = form("ld", "a,[#]", O::kMemory);
  t[0xFB] = form("ei");
  for (const std::size_t missing :
       {0xD3U, 0xDBU, 0xDDU, 0xE3U, 0xE4U, 0xEBU, 0xECU, 0xEDU, 0xF4U, 0xFCU, 0xFDU}) {
    t[missing] = kMissingOpcode;
  }
  return t;
}();

// Every opcode has its form: a text, or the mark of one the processor lacks.
static_assert([] {
  for (const InstructionForm& f : kForms) {
    if (f.size == 0 && f.operand != O::kMissing) return false;
  }
  return true;
}());

constexpr std::array<InstructionForm, 256> kPrefixed = [] {
  std::array<InstructionForm, 256> t{};
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t op = 0; op < 8; ++op) t[8 * op + r] = form(kRotations[op], kRegisters[r]);
    for (std::size_t bit = 0; bit < 8; ++bit) {
      const Joined operands(kBits[bit], ",", kRegisters[r]);
      t[0x40 + 8 * bit + r] = form("bit", operands.view());
      t[0x80 + 8 * bit + r] = form("res", operands.view());
      t[0xC0 + 8 * bit + r] = form("set", operands.view());
    }
  }
  // Every CB instruction has two bytes.
  for (InstructionForm& f : t) f.length = 2;
  return t;
}();

}  // namespace

constexpr std::array<InstructionForm, 256> kInstructionForms = kForms;
constexpr std::array<InstructionForm, 256> kPrefixedForms = kPrefixed;

}  // namespace talvex
