#include "generated_program.h"

#include <array>
#include <initializer_list>
#include <random>
#include <string_view>
#include <vector>

#include "debugger_listing.h"

namespace talvex::testing {

namespace {

// An instruction without operands that name anything, and its size.
struct PlainInstruction {
  std::string_view text;
  std::size_t size = 1;
};

// clang-format off
constexpr std::array<PlainInstruction, 40> kPlain = {{
    {"nop"}, {"inc a"}, {"dec a"}, {"inc b"}, {"dec c"}, {"xor a"}, {"or a"}, {"and a"},
    {"ld b, a"}, {"ld a, b"}, {"ld c, a"}, {"ld a, [hl]"}, {"ld [hl], a"}, {"ld a, [hl+]"},
    {"ld [hl-], a"}, {"push bc"}, {"pop bc"}, {"push hl"}, {"pop hl"}, {"inc hl"},
    {"dec de"}, {"add hl, de"}, {"rlca"}, {"rra"}, {"cpl"}, {"scf"}, {"ccf"},
    {"ld a, [de]"}, {"ld [bc], a"}, {"ldh [c], a"}, {"rst $38"}, {"ret z"}, {"ld sp, hl"},
    {"bit 7, a", 2}, {"swap a", 2}, {"res 3, [hl]", 2}, {"set 0, b", 2}, {"srl a", 2},
    {"add sp, -4", 2}, {"ld hl, sp+6", 2},
}};
// clang-format on

// Names of the exported constants, with values of 2, 4 and 8 hex digits in the symbol
// file; code uses the first two as operands.
constexpr std::string_view kConstants =
    "DEF LIVES_AT_START EQU 3\nEXPORT LIVES_AT_START\n"
    "DEF SAVE_MAGIC EQU $1234\nEXPORT SAVE_MAGIC\n"
    "DEF SCORE_LIMIT EQU $12345\nEXPORT SCORE_LIMIT\n";

// Appends `parts` to `text`.
void append(std::string& text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) text += part;
}

class Writer {
 public:
  explicit Writer(std::uint32_t seed) : random_(seed) {}

  std::string write() {
    out_ = "; Made up from a seed by the assembler tests: 64 full ROM banks.\n";
    out_ += kConstants;
    write_ram();
    for (unsigned bank = 0; bank < GeneratedProgram::kRomBanks; ++bank) write_bank(bank);
    return std::move(out_);
  }

 private:
  using Names = std::vector<std::string>;

  // A number below `count`. The engine's output is fixed by the standard; a
  // distribution's is not, and the source must be the same on every system.
  unsigned below(unsigned count) { return static_cast<unsigned>(random_() % count); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }
  bool one_in(unsigned count) { return below(count) == 0; }

  template <class Items>
  const auto& pick(const Items& items) {
    return items[below(static_cast<unsigned>(items.size()))];
  }

  // A section of `count` variables named from `prefix`, each of one of `sizes`; about one
  // in six has a second name at its address. Their names go to `into`.
  void write_ram_section(const std::string& header, const std::string& prefix, unsigned count,
                         const std::array<unsigned, 6>& sizes, std::vector<Names>& into) {
    Names section;
    out_ += header;
    for (unsigned index = 0; index < count; ++index) {
      const std::string name = prefix + std::to_string(index);
      if (one_in(6)) {
        out_ += name + "Alias::\n";
        section.push_back(name + "Alias");
      }
      out_ += name + ":: ds " + std::to_string(pick(sizes)) + "\n";
      section.push_back(name);
    }
    into.push_back(std::move(section));
  }

  void write_ram() {
    constexpr std::array<unsigned, 6> kSizes = {1, 1, 2, 4, 16, 32};
    constexpr std::array<unsigned, 6> kSmall = {1, 1, 1, 2, 2, 3};
    write_ram_section("SECTION \"WRAM0 variables\", WRAM0[$C000]\n", "wVar", 48, kSizes, wide_);
    for (const unsigned bank : {1U, 2U, 7U}) {
      write_ram_section("SECTION \"WRAMX variables " + std::to_string(bank) +
                            "\", WRAMX[$D000], BANK[" + std::to_string(bank) + "]\n",
                        "wBank" + std::to_string(bank) + "Var", 16, kSizes, wide_);
    }
    for (const unsigned bank : {0U, 1U, 3U}) {
      write_ram_section("SECTION \"SRAM variables " + std::to_string(bank) +
                            "\", SRAM[$A000], BANK[" + std::to_string(bank) + "]\n",
                        "sBank" + std::to_string(bank) + "Save", 12, kSizes, wide_);
    }
    write_ram_section("SECTION \"HRAM variables\", HRAM[$FF80]\n", "hVar", 24, kSmall, high_);
    out_ +=
        "SECTION \"VRAM\", VRAM[$8000]\n"
        "vTiles0:: ds $800\nvTiles1:: ds $800\nvTiles2:: ds $800\n"
        "vBGMap0:: ds $400\nvBGMap1:: ds $400\n";
  }

  const std::string& wide_variable() { return pick(pick(wide_)); }
  const std::string& high_variable() { return pick(pick(high_)); }

  // A label that code of `bank` may reach: one of its own bank written so far, or of
  // bank 0.
  const std::string& reachable(unsigned bank) {
    if (bank != 0 && (bank_labels_.empty() || one_in(3))) return pick(home_labels_);
    return pick(bank_labels_);
  }

  // One instruction of a routine of `bank`, written to `text`; gives its size.
  std::size_t instruction(unsigned bank, std::string& text) {
    switch (below(18)) {
      case 0:
        text += " ld a, [" + wide_variable() + "]\n";
        return 3;
      case 1:
        text += " ld [" + wide_variable() + "], a\n";
        return 3;
      case 2:
        text += " ldh [" + high_variable() + "], a\n";
        return 2;
      case 3:
        text += " ldh a, [" + high_variable() + "]\n";
        return 2;
      case 4:
        text += " call " + reachable(bank) + "\n";
        return 3;
      case 5:
        text += std::string(one_in(2) ? " jp nz, " : " call c, ") + reachable(bank) + "\n";
        return 3;
      case 6:
        text += " ld hl, " + reachable(bank) + "\n";
        return 3;
      case 7:
        append(text, {" ld a, $", hex2(byte()), "\n"});
        return 2;
      case 8:
        append(text, {" cp $", hex2(byte()), "\n"});
        return 2;
      case 9:
        text += " ld a, LIVES_AT_START\n";
        return 2;
      case 10:
        text += " ld bc, SAVE_MAGIC\n";
        return 3;
      case 11:
        text += " ld a, BANK(" + reachable(bank) + ")\n";
        return 2;
      case 12:
        append(text, {" ldh [$FF", hex2(0x40 + below(12)), "], a\n"});
        return 2;
      default: {
        const PlainInstruction& plain = pick(kPlain);
        text += " ";
        text += plain.text;
        text += "\n";
        return plain.size;
      }
    }
  }

  // A routine: a counted loop that "jr" closes, a forward "jr" to ".done", calls and
  // jumps to labels of its bank and bank 0, and memory operands naming variables.
  std::size_t routine(unsigned bank, const std::string& name, std::string& text) {
    std::size_t size = 2;
    append(text, {" ld b, $", hex2(1 + below(16)), "\n.loop\n"});
    for (unsigned count = 1 + below(6); count > 0; --count) size += instruction(bank, text);
    text += " dec b\n jr nz, .loop\n";
    size += 3;
    if (one_in(2)) {
      text += " jr z, .done\n";
      size += 2;
      for (unsigned count = 1 + below(6); count > 0; --count) size += instruction(bank, text);
      text += ".done\n";
    }
    for (unsigned count = below(8); count > 0; --count) size += instruction(bank, text);
    if (one_in(4)) {
      text += " jp " + name + "\n";
      return size + 3;
    }
    text += " ret\n";
    return size + 1;
  }

  // Bytes of data: a line of up to 16 of them.
  std::size_t data_line(std::string& text) {
    const unsigned count = 1 + below(16);
    text += " db ";
    for (unsigned index = 0; index < count; ++index) {
      if (index != 0) text += ", ";
      append(text, {"$", hex2(byte())});
    }
    text += "\n";
    return count;
  }

  // A data block: bytes, a string, a table of pointers, and sometimes a name in its
  // middle, after a byte that starts a long instruction when the ROM is listed as code.
  std::size_t data(unsigned bank, const std::string& name, std::string& text) {
    std::size_t size = 0;
    for (unsigned count = 1 + below(4); count > 0; --count) size += data_line(text);
    if (one_in(3)) {
      text += " db \"SCORE\", 0\n";
      size += 6;
    }
    if (one_in(2)) {
      // ld bc, ld hl, jp and call: each takes the two bytes after it.
      append(text, {" db $", hex2(pick(std::array<unsigned, 4>{0x01, 0x21, 0xC3, 0xCD})), "\n"});
      text += name + "_Middle::\n";
      ++size;
    }
    if (one_in(2)) {
      text += ".entries\n dw " + reachable(bank) + ", " + reachable(bank) + ", $" +
              hex4(below(0x10000)) + "\n";
      size += 6;
    }
    for (unsigned count = below(3); count > 0; --count) size += data_line(text);
    return size;
  }

  void write_bank(unsigned bank) {
    bank_labels_.clear();
    const std::string number = hex2(bank);
    if (bank == 0) {
      out_ += "SECTION \"Bank 00\", ROM0[$0000]\n";
    } else {
      out_ += "SECTION \"Bank " + number + "\", ROMX[$4000], BANK[" + std::to_string(bank) + "]\n";
    }
    // Every block is written whole or not at all; the last bytes are data lines.
    constexpr std::size_t kRoomForLastBlock = 256;
    std::size_t size = 0;
    for (unsigned block = 0; size + kRoomForLastBlock < GeneratedProgram::kBankSize; ++block) {
      const bool code = !one_in(3);
      const std::string name =
          (code ? "Routine_" : "Table_") + number + "_" + std::to_string(block);
      std::string text = name + "::\n";
      if (one_in(6)) text += name + "_Alias::\n";
      // A routine's own label is reachable from its own body.
      bank_labels_.push_back(name);
      size += code ? routine(bank, name, text) : data(bank, name, text);
      out_ += text;
    }
    out_ += "Filler_" + number + "::\n";
    while (size < GeneratedProgram::kBankSize) {
      std::string line;
      const std::size_t added = data_line(line);
      if (size + added > GeneratedProgram::kBankSize) continue;
      out_ += line;
      size += added;
    }
    // The section ends at its bank's last byte: the linker pads nothing.
    out_ += bank == 0 ? "ASSERT @ == $4000\n" : "ASSERT @ == $8000\n";
    if (bank == 0) home_labels_ = bank_labels_;
  }

  std::mt19937 random_;
  std::string out_;
  // The variables of each RAM section.
  std::vector<Names> wide_;  // reached by 16-bit addresses
  std::vector<Names> high_;  // reached by ldh
  // The labels of ROM that code may call, jump to or point at.
  std::vector<std::string> home_labels_;
  std::vector<std::string> bank_labels_;
};

}  // namespace

GeneratedProgram::GeneratedProgram(std::uint32_t seed) : source_(Writer(seed).write()) {}

}  // namespace talvex::testing
