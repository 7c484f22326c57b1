#include "debugger_listing.h"

#include <array>
#include <stdexcept>

namespace talvex::testing {

namespace {

using F = DebuggerForm;

// The forms outside the regular blocks 40-BF; two a row.
// clang-format off
constexpr std::array<F, 64> kLowForms = {
    F{"nop", "", 1},          F{"ld", "bc,@", 3},      F{"ld", "(bc),a", 1},   F{"inc", "bc", 1},
    F{"inc", "b", 1},         F{"dec", "b", 1},        F{"ld", "b,#", 2},      F{"rlca", "", 1},
    F{"ld", "(@),sp", 3},     F{"add", "hl,bc", 1},    F{"ld", "a,(bc)", 1},   F{"dec", "bc", 1},
    F{"inc", "c", 1},         F{"dec", "c", 1},        F{"ld", "c,#", 2},      F{"rrca", "", 1},
    F{"stop", "", 2},         F{"ld", "de,@", 3},      F{"ld", "(de),a", 1},   F{"inc", "de", 1},
    F{"inc", "d", 1},         F{"dec", "d", 1},        F{"ld", "d,#", 2},      F{"rla", "", 1},
    F{"jr", "&", 2},          F{"add", "hl,de", 1},    F{"ld", "a,(de)", 1},   F{"dec", "de", 1},
    F{"inc", "e", 1},         F{"dec", "e", 1},        F{"ld", "e,#", 2},      F{"rra", "", 1},
    F{"jr", "nz,&", 2},       F{"ld", "hl,@", 3},      F{"ldi", "(hl),a", 1},  F{"inc", "hl", 1},
    F{"inc", "h", 1},         F{"dec", "h", 1},        F{"ld", "h,#", 2},      F{"daa", "", 1},
    F{"jr", "z,&", 2},        F{"add", "hl,hl", 1},    F{"ldi", "a,(hl)", 1},  F{"dec", "hl", 1},
    F{"inc", "l", 1},         F{"dec", "l", 1},        F{"ld", "l,#", 2},      F{"cpl", "", 1},
    F{"jr", "nc,&", 2},       F{"ld", "sp,@", 3},      F{"ldd", "(hl),a", 1},  F{"inc", "sp", 1},
    F{"inc", "(hl)", 1},      F{"dec", "(hl)", 1},     F{"ld", "(hl),#", 2},   F{"scf", "", 1},
    F{"jr", "c,&", 2},        F{"add", "hl,sp", 1},    F{"ldd", "a,(hl)", 1},  F{"dec", "sp", 1},
    F{"inc", "a", 1},         F{"dec", "a", 1},        F{"ld", "a,#", 2},      F{"ccf", "", 1},
};

constexpr std::array<F, 64> kHighForms = {
    F{"ret", "nz", 1},        F{"pop", "bc", 1},       F{"jp", "nz,%", 3},     F{"jp", "%", 3},
    F{"call", "nz,%", 3},     F{"push", "bc", 1},      F{"add", "a,#", 2},     F{"rst", "00", 1},
    F{"ret", "z", 1},         F{"ret", "", 1},         F{"jp", "z,%", 3},      F{"", "", 2},
    F{"call", "z,%", 3},      F{"call", "%", 3},       F{"adc", "a,#", 2},     F{"rst", "08", 1},
    F{"ret", "nc", 1},        F{"pop", "de", 1},       F{"jp", "nc,%", 3},     F{"db", "D3", 1},
    F{"call", "nc,%", 3},     F{"push", "de", 1},      F{"sub", "#", 2},       F{"rst", "10", 1},
    F{"ret", "c", 1},         F{"reti", "", 1},        F{"jp", "c,%", 3},      F{"db", "DB", 1},
    F{"call", "c,%", 3},      F{"db", "DD", 1},        F{"sbc", "a,#", 2},     F{"rst", "18", 1},
    F{"ld", "(FF00+#),a", 2}, F{"pop", "hl", 1},       F{"ld", "(FF00+c),a", 1}, F{"db", "E3", 1},
    F{"db", "E4", 1},         F{"push", "hl", 1},      F{"and", "#", 2},       F{"rst", "20", 1},
    F{"add", "sp,#", 2},      F{"jp", "(hl)", 1},      F{"ld", "(@),a", 3},    F{"db", "EB", 1},
    F{"db", "EC", 1},         F{"db", "ED", 1},        F{"xor", "#", 2},       F{"rst", "28", 1},
    F{"ld", "a,(FF00+#)", 2}, F{"pop", "af", 1},       F{"ld", "a,(FF00+c)", 1}, F{"di", "", 1},
    F{"db", "F4", 1},         F{"push", "af", 1},      F{"or", "#", 2},        F{"rst", "30", 1},
    F{"ld", "hl,sp+#", 2},    F{"ld", "sp,hl", 1},     F{"ld", "a,(@)", 3},    F{"ei", "", 1},
    F{"db", "FC", 1},         F{"db", "FD", 1},        F{"cp", "#", 2},        F{"rst", "38", 1},
};
// clang-format on

constexpr std::array<std::string_view, 8> kRegisters = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
constexpr std::array<std::string_view, 8> kAluOperations = {"add", "adc", "sub", "sbc",
                                                            "and", "xor", "or",  "cp"};
constexpr std::array<std::string_view, 8> kAluPrefixes = {"a,", "a,", "", "a,", "", "", "", ""};
constexpr std::array<std::string_view, 8> kShifts = {"rlc", "rrc", "rl",   "rr",
                                                     "sla", "sra", "swap", "srl"};
constexpr std::array<std::string_view, 3> kBitOperations = {"bit", "res", "set"};

// Operand texts of the generated blocks live here, so that a form can point into them.
struct GeneratedForms {
  std::array<std::string, 64> ld;   // 40-7F, operands "r,r'"
  std::array<std::string, 64> alu;  // 80-BF
  std::array<std::string, 256> cb;  // CB xx
  GeneratedForms() {
    for (unsigned i = 0; i < 64; ++i) {
      ld[i] = std::string(kRegisters[i / 8]) + "," + std::string(kRegisters[i % 8]);
      alu[i] = std::string(kAluPrefixes[i / 8]) + std::string(kRegisters[i % 8]);
    }
    for (unsigned i = 0; i < 256; ++i) {
      const std::string r(kRegisters[i % 8]);
      cb[i] = i < 64 ? r : std::to_string((i / 8) % 8) + "," + r;
    }
  }
};

const GeneratedForms& generated() {
  static const GeneratedForms forms;
  return forms;
}

}  // namespace

std::string hex2(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

std::string hex4(unsigned value) {
  std::string digits = hex2(value >> 8);
  digits += hex2(value & 0xFF);
  return digits;
}

bool is_illegal_opcode(std::uint8_t opcode) noexcept {
  switch (opcode) {
    case 0xD3:
    case 0xDB:
    case 0xDD:
    case 0xE3:
    case 0xE4:
    case 0xEB:
    case 0xEC:
    case 0xED:
    case 0xF4:
    case 0xFC:
    case 0xFD:
      return true;
    default:
      return false;
  }
}

DebuggerForm debugger_form(std::uint8_t opcode, std::uint8_t second) {
  if (opcode < 0x40) return kLowForms[opcode];
  if (opcode == 0x76) return F{"halt", "", 1};
  if (opcode < 0x80) return F{"ld", generated().ld[opcode - 0x40], 1};
  if (opcode < 0xC0)
    return F{kAluOperations[(opcode - 0x80) / 8], generated().alu[opcode - 0x80], 1};
  if (opcode == 0xCB) {
    const std::string_view mnemonic =
        second < 0x40 ? kShifts[second / 8] : kBitOperations[second / 64 - 1];
    return F{mnemonic, generated().cb[second], 2};
  }
  return kHighForms[opcode - 0xC0];
}

std::string debugger_operands(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) throw std::invalid_argument("an instruction without bytes");
  const DebuggerForm form = debugger_form(bytes[0], bytes.size() > 1 ? bytes[1] : 0);
  if (bytes.size() != form.length) throw std::invalid_argument("bytes of another length");
  std::string operands;
  for (const char c : form.operands) {
    switch (c) {
      case '#':
        operands += hex2(bytes.back());
        break;
      case '@':
      case '%':
        operands += hex4(static_cast<unsigned>(bytes[1] | bytes[2] << 8));
        break;
      case '&':
        operands += hex4((address + 2 + static_cast<std::int8_t>(bytes[1])) & 0xFFFF);
        break;
      default:
        operands += c;
    }
  }
  return operands;
}

void DebuggerListing::add(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
                          std::string_view mnemonic, std::string_view operands,
                          std::string_view comment) {
  std::string line = "     " + hex4(address);
  for (std::size_t i = 0; i < 3; ++i) {
    line += ' ';
    line += i < bytes.size() ? hex2(bytes[i]) : "  ";
  }
  line += "     ";
  line += mnemonic;
  if (!operands.empty() || !comment.empty()) {
    line.resize(28, ' ');
    line += operands;
  }
  if (!comment.empty()) {
    line.resize(40, ' ');
    line += comment;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  lines_.push_back({address, bytes, line});
}

void DebuggerListing::add_instruction(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
                                      std::string_view comment) {
  add(address, bytes, debugger_form(bytes[0], bytes.size() > 1 ? bytes[1] : 0).mnemonic,
      debugger_operands(address, bytes), comment);
}

void DebuggerListing::add_text(std::string_view text) {
  lines_.push_back({0, {}, std::string(text)});
}

void DebuggerListing::add_raw(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
                              std::string_view text) {
  lines_.push_back({address, bytes, std::string(text)});
}

std::string DebuggerListing::text(std::string_view line_end) const {
  std::string all;
  for (const ListedLine& line : lines_) {
    all += line.text;
    all += line_end;
  }
  return all;
}

}  // namespace talvex::testing
