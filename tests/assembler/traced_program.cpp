#include "traced_program.h"

#include <array>
#include <random>
#include <string_view>
#include <vector>

namespace talvex::testing {

namespace {

// Instructions that neither branch nor name a place, with a byte operand where "#" is.
constexpr std::array<std::string_view, 18> kPlain = {
    "ld a, #", "ld b, #", "ld c, #", "inc a",    "dec b",  "add a, b", "xor a",
    "and $0F", "or c",    "ld d, a", "ld e, #",  "cp #",   "swap a",   "srl a",
    "push bc", "pop bc",  "inc hl",  "ld [hl], a"};

class Writer {
 public:
  explicit Writer(std::uint32_t seed) : random_(seed) {}

  std::string write() {
    out_ = "; Made up from a seed by the assembler tests: code and data side by side.\n";
    out_ += "SECTION \"wram\", WRAM0[$C000]\n";
    for (unsigned i = 0; i < kVariables; ++i) out_ += "wVar" + std::to_string(i) + ":: ds 2\n";
    write_vectors();
    write_header();
    write_home();
    for (unsigned bank = 1; bank < TracedProgram::kRomBanks; ++bank) write_bank(bank);
    return std::move(out_);
  }

 private:
  static constexpr unsigned kVariables = 16;
  static constexpr unsigned kRoutines = 6;

  unsigned below(unsigned count) {
    return static_cast<unsigned>(std::uniform_int_distribution<unsigned>(0, count - 1)(random_));
  }
  std::string byte() {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("$") + kDigits[below(16)] + kDigits[below(16)];
  }
  std::string variable() { return "wVar" + std::to_string(below(kVariables)); }

  void write_plain(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      std::string line(kPlain[below(kPlain.size())]);
      if (const std::size_t at = line.find('#'); at != std::string::npos) line.replace(at, 1, byte());
      out_ += " " + line + "\n";
    }
  }

  // A routine's body: plain instructions, a loop, a skip, memory operands, calls of the
  // routines `callees`, a conditional return; it ends in ret.
  void write_body(const std::vector<std::string>& callees) {
    write_plain(2 + below(4));
    out_ += " ld a, [" + variable() + "]\n";
    out_ += " ld b, " + byte() + "\n.loop\n";
    write_plain(1 + below(3));
    out_ += " dec b\n jr nz, .loop\n";
    out_ += " cp " + byte() + "\n jr c, .skip\n";
    write_plain(1 + below(2));
    out_ += ".skip\n ld [" + variable() + "], a\n";
    for (const std::string& callee : callees) out_ += " call " + callee + "\n";
    out_ += " and a\n ret z\n";
    write_plain(1 + below(3));
    out_ += " ret\n";
  }

  void write_data(const std::string& section, const std::string& place, const std::string& prefix) {
    out_ += "SECTION \"data_" + section + "\", " + place + "\n";
    out_ += prefix + "Text:: db \"PRESS START TO PLAY\", 0, \"Game over\\\\yes\", 0\n";
    out_ += prefix + "Tiles::\n";
    for (unsigned row = 0; row < 16; ++row) {
      out_ += " db ";
      for (unsigned i = 0; i < 8; ++i) out_ += (i == 0 ? "" : ", ") + byte();
      out_ += "\n";
    }
    out_ += prefix + "Pointers:: dw " + variable() + ", " + variable() + ", " + variable() + "\n";
    out_ += prefix + "Lengths:: db 3, 7, 1, 9, 2\n";
  }

  void write_vectors() {
    // rst $00: jump through the words after the rst, by a.
    out_ +=
        "SECTION \"code_rst00\", ROM0[$0000]\n"
        "JumpTable::\n pop hl\n add a, a\n ld e, a\n ld d, 0\n add hl, de\n"
        " ld a, [hli]\n ld h, [hl]\n ld l, a\n jp hl\n";
    // rst $10: select the ROM bank in a.
    out_ += "SECTION \"code_rst10\", ROM0[$0010]\nBankSwitch::\n ld [$2000], a\n ret\n";
    // rst $18: the same, doubling a before it pops the table.
    out_ +=
        "SECTION \"code_rst18\", ROM0[$0018]\n"
        "JumpTableAfter::\n add a, a\n pop hl\n ld e, a\n ld d, 0\n add hl, de\n"
        " ld a, [hli]\n ld h, [hl]\n ld l, a\n jp hl\n";
    out_ += "SECTION \"code_vblank\", ROM0[$0040]\n jp VBlank\n";
  }

  void write_header() {
    out_ +=
        "SECTION \"code_entry\", ROM0[$0100]\n nop\n jp Start\n"
        "SECTION \"data_header\", ROM0[$0104]\n"
        " db $CE,$ED,$66,$66,$CC,$0D,$00,$0B,$03,$73,$00,$83,$00,$0C,$00,$0D\n"
        " db $00,$08,$11,$1F,$88,$89,$00,$0E,$DC,$CC,$6E,$E6,$DD,$DD,$D9,$99\n"
        " db $BB,$BB,$67,$63,$6E,$0E,$EC,$CC,$DD,$DC,$99,$9F,$BB,$B9,$33,$3E\n"
        " db \"TRACEDGAME\", 0, 0, 0, 0, 0\n"
        " db $80, \"01\", $00, $1B, $02, $02, $01, $33, $02, 0, 0, 0\n";
  }

  void write_home() {
    out_ += "SECTION \"code_home\", ROM0[$0150]\nStart::\n di\n ld sp, $DFFF\n ld a, $01\n ldh [$FFFF], a\n";
    // A routine that runs in HRAM, copied there from ROM.
    out_ += " ld hl, HramCode\n ld c, LOW(hWait)\n ld b, HramCodeEnd - HramCode\n.copy\n"
            " ld a, [hli]\n ldh [c], a\n inc c\n dec b\n jr nz, .copy\n ld a, $C0\n call hWait\n";
    for (unsigned bank = 1; bank < TracedProgram::kRomBanks; ++bank) {
      // Far calls: by a store to the bank register, or by the rst that makes it.
      if (bank % 2 == 0) {
        out_ += " ld a, BANK(Bank" + std::to_string(bank) + "Main)\n ld [$2000], a\n";
      } else {
        out_ += " ld a, BANK(Bank" + std::to_string(bank) + "Main)\n rst $10\n";
      }
      out_ += " call Bank" + std::to_string(bank) + "Main\n";
    }
    // The words after the rst are data inside a code section: named, for the test.
    out_ += " call Dispatch2\n";
    out_ += " ld a, 1\n rst $00\nHomeRstTable:: dw HandlerA, HandlerB, HandlerC\nHomeRstTableEnd::\n";
    // A table after the rst is the routine's end: the handler returns to its caller.
    out_ += "Dispatch2::\n ld a, 0\n rst $18\nHomeRstTable2:: dw HandlerD, HandlerE\nHomeRstTable2End::\n";
    out_ += "SECTION \"code_home2\", ROM0\nDispatch::\n ld hl, HomeTable\n ld e, a\n ld d, 0\n"
            " add hl, de\n add hl, de\n ld a, [hli]\n ld h, [hl]\n ld l, a\n jp hl\n";
    out_ += "VBlank::\n push af\n call Dispatch\n pop af\n reti\n";
    for (const char* handler : {"HandlerA", "HandlerB", "HandlerC", "HandlerD", "HandlerE",
                                "HomeHandler0", "HomeHandler1", "HomeHandler2"}) {
      out_ += std::string(handler) + "::\n";
      write_body({});
    }
    out_ += "SECTION \"code_hram\", ROM0\nHramCode::\nLOAD \"hram\", HRAM\nhWait::\n ldh [$FF46], a\n"
            " ld a, 40\n.wait\n dec a\n jr nz, .wait\n ret\nENDL\nHramCodeEnd::\n";
    write_data("home", "ROM0", "Home");
    out_ += "SECTION \"data_home_table\", ROM0\nHomeTable:: dw HomeHandler0, HomeHandler1, HomeHandler2\n";
  }

  void write_bank(unsigned bank) {
    const std::string b = std::to_string(bank);
    const std::string place = "ROMX, BANK[" + b + "]";
    out_ += "SECTION \"code_bank" + b + "\", " + place + "\n";
    std::vector<std::string> routines;
    for (unsigned i = 0; i < kRoutines; ++i) {
      const std::string name = "Bank" + b + "Routine" + std::to_string(i);
      out_ += name + ":\n";
      std::vector<std::string> callees;
      if (!routines.empty()) callees.push_back(routines[below(static_cast<unsigned>(routines.size()))]);
      write_body(callees);
      routines.push_back(name);
    }
    // The bank's main routine calls every routine, and jumps through a table by a.
    out_ += "Bank" + b + "Main::\n";
    for (const std::string& routine : routines) out_ += " call " + routine + "\n";
    out_ += " ld a, " + std::to_string(below(2)) + "\n ld hl, Bank" + b + "Table\n add a, a\n"
            " ld e, a\n ld d, 0\n add hl, de\n ld a, [hli]\n ld h, [hl]\n ld l, a\n jp hl\n";
    // A routine of a library that the program never calls.
    out_ += "Bank" + b + "Unused::\n";
    write_body({routines.back()});
    for (unsigned i = 0; i < 2; ++i) {
      out_ += "Bank" + b + "Handler" + std::to_string(i) + ":\n";
      write_body({});
    }
    out_ += "SECTION \"data_bank" + b + "_table\", " + place + "\nBank" + b +
            "Table: dw Bank" + b + "Handler0, Bank" + b + "Handler1\n";
    write_data("bank" + b, place, "Bank" + b);
  }

  std::mt19937 random_;
  std::string out_;
};

}  // namespace

TracedProgram::TracedProgram(std::uint32_t seed) : source_(Writer(seed).write()) {}

}  // namespace talvex::testing
