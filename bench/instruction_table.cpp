#include "instruction_table.h"

#include <array>

#include "converter/modern/instruction_forms.h"

namespace talvex::bench {

namespace {

using F = PrintedForm;

// Two forms a row, as a table reads best.
// clang-format off
// Weights roughly follow what a Game Boy program's disassembly holds, with the rewritten
// forms somewhat favoured so that every rule of the converter is exercised often.
constexpr std::array kBranchForms = {
    F{0x18, -1, "jr", "&", 3},       F{0x20, -1, "jr", "nz,&", 5},
    F{0x28, -1, "jr", "z,&", 3},     F{0x30, -1, "jr", "nc,&", 1},
    F{0x38, -1, "jr", "c,&", 1},     F{0xC3, -1, "jp", "%", 3},
    F{0xC2, -1, "jp", "nz,%", 1},    F{0xCA, -1, "jp", "z,%", 1},
    F{0xD2, -1, "jp", "nc,%", 1},    F{0xDA, -1, "jp", "c,%", 1},
    F{0xCD, -1, "call", "%", 7},     F{0xC4, -1, "call", "nz,%", 1},
    F{0xCC, -1, "call", "z,%", 1},   F{0xD4, -1, "call", "nc,%", 1},
    F{0xDC, -1, "call", "c,%", 1},
};

constexpr std::array kOtherForms = {
    // "$" before the second operand.
    F{0x01, -1, "ld", "bc,@", 3},     F{0x11, -1, "ld", "de,@", 3},
    F{0x21, -1, "ld", "hl,@", 7},     F{0x31, -1, "ld", "sp,@", 1},
    F{0x06, -1, "ld", "b,#", 4},      F{0x0E, -1, "ld", "c,#", 4},
    F{0x16, -1, "ld", "d,#", 1},      F{0x1E, -1, "ld", "e,#", 2},
    F{0x26, -1, "ld", "h,#", 1},      F{0x2E, -1, "ld", "l,#", 1},
    F{0x36, -1, "ld", "(hl),#", 2},   F{0x3E, -1, "ld", "a,#", 12},
    F{0xC6, -1, "add", "a,#", 2},     F{0xCE, -1, "adc", "a,#", 1},
    F{0xDE, -1, "sbc", "a,#", 1},
    // "$" before the first operand.
    F{0xC7, -1, "rst", "00", 1},      F{0xCF, -1, "rst", "08", 1},
    F{0xD7, -1, "rst", "10", 1},      F{0xDF, -1, "rst", "18", 1},
    F{0xE7, -1, "rst", "20", 1},      F{0xEF, -1, "rst", "28", 1},
    F{0xF7, -1, "rst", "30", 1},      F{0xFF, -1, "rst", "38", 1},
    F{0xD6, -1, "sub", "#", 1},       F{0xE6, -1, "and", "#", 3},
    F{0xEE, -1, "xor", "#", 1},       F{0xF6, -1, "or", "#", 1},
    F{0xFE, -1, "cp", "#", 6},
    // High page and absolute loads.
    F{0xE0, -1, "ld", "(FF00+#),a", 9}, F{0xF0, -1, "ld", "a,(FF00+#)", 9},
    F{0xEA, -1, "ld", "(@),a", 6},      F{0xFA, -1, "ld", "a,(@)", 6},
    // Passed through as they are.
    F{0x00, -1, "nop", "", 2},        F{0xAF, -1, "xor", "a", 4},
    F{0xC9, -1, "ret", "", 4},        F{0xD9, -1, "reti", "", 1},
    F{0xC0, -1, "ret", "nz", 1},      F{0xC8, -1, "ret", "z", 1},
    F{0xC5, -1, "push", "bc", 1},     F{0xD5, -1, "push", "de", 1},
    F{0xE5, -1, "push", "hl", 2},     F{0xF5, -1, "push", "af", 2},
    F{0xC1, -1, "pop", "bc", 1},      F{0xD1, -1, "pop", "de", 1},
    F{0xE1, -1, "pop", "hl", 2},      F{0xF1, -1, "pop", "af", 2},
    F{0x3C, -1, "inc", "a", 2},       F{0x04, -1, "inc", "b", 1},
    F{0x0C, -1, "inc", "c", 1},       F{0x23, -1, "inc", "hl", 3},
    F{0x13, -1, "inc", "de", 2},      F{0x3D, -1, "dec", "a", 2},
    F{0x05, -1, "dec", "b", 2},       F{0x0D, -1, "dec", "c", 1},
    F{0x0B, -1, "dec", "bc", 1},      F{0x2B, -1, "dec", "hl", 1},
    F{0x78, -1, "ld", "a,b", 2},      F{0x79, -1, "ld", "a,c", 1},
    F{0x7E, -1, "ld", "a,(hl)", 3},   F{0x77, -1, "ld", "(hl),a", 3},
    F{0x22, -1, "ldi", "(hl),a", 2},  F{0x2A, -1, "ldi", "a,(hl)", 2},
    F{0x47, -1, "ld", "b,a", 2},      F{0x4F, -1, "ld", "c,a", 2},
    F{0x57, -1, "ld", "d,a", 1},      F{0x5F, -1, "ld", "e,a", 1},
    F{0x62, -1, "ld", "h,d", 1},      F{0x6B, -1, "ld", "l,e", 1},
    F{0x7A, -1, "ld", "a,d", 1},      F{0x7B, -1, "ld", "a,e", 1},
    F{0x7C, -1, "ld", "a,h", 1},      F{0x7D, -1, "ld", "a,l", 1},
    F{0xB0, -1, "or", "b", 1},        F{0xB1, -1, "or", "c", 1},
    F{0xA7, -1, "and", "a", 2},       F{0xA1, -1, "and", "c", 1},
    F{0x87, -1, "add", "a,a", 1},     F{0x19, -1, "add", "hl,de", 2},
    F{0x09, -1, "add", "hl,bc", 1},   F{0x1A, -1, "ld", "a,(de)", 2},
    F{0x12, -1, "ld", "(de),a", 1},   F{0xE2, -1, "ld", "(FF00+c),a", 1},
    F{0xF2, -1, "ld", "a,(FF00+c)", 1}, F{0xE8, -1, "add", "sp,#", 1},
    F{0xF8, -1, "ld", "hl,sp+#", 1},  F{0x08, -1, "ld", "(@),sp", 1},
    F{0xE9, -1, "jp", "(hl)", 1},     F{0xF3, -1, "di", "", 1},
    F{0xFB, -1, "ei", "", 1},         F{0x76, -1, "halt", "", 1},
    F{0x2F, -1, "cpl", "", 1},        F{0x37, -1, "scf", "", 1},
    F{0x07, -1, "rlca", "", 1},       F{0x1F, -1, "rra", "", 1},
    F{0xCB, 0x37, "swap", "a", 1},    F{0xCB, 0x7F, "bit", "7,a", 1},
    F{0xCB, 0x87, "res", "0,a", 1},   F{0xCB, 0xC7, "set", "0,a", 1},
    F{0xCB, 0x3F, "srl", "a", 1},     F{0xCB, 0x11, "rl", "c", 1},
};

// clang-format on

}  // namespace

std::span<const PrintedForm> branch_forms() noexcept { return kBranchForms; }

std::span<const PrintedForm> other_forms() noexcept { return kOtherForms; }

char placeholder_of(const PrintedForm& form) noexcept {
  for (const char c : form.operands) {
    if (c == '#' || c == '@' || c == '%' || c == '&') return c;
  }
  return '\0';
}

unsigned length_of(const PrintedForm& form) noexcept {
  // The converter's table of the processor's instructions knows each one's length.
  if (form.extra_byte >= 0) return prefixed_form(static_cast<std::uint8_t>(form.extra_byte)).length;
  return instruction_form(form.opcode).length;
}

}  // namespace talvex::bench
