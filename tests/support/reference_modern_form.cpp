#include "support/reference_modern_form.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

#include "converter/names/bank_registers.h"
#include "converter/names/hardware_registers.h"
#include "converter/program/bank_state.h"

namespace talvex::testing {

namespace {

// -1 for a byte that is no hex digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether the line holds hex digits at columns from..from+count-1 (counted from 1).
bool hex_at(const std::string& line, std::size_t from, std::size_t count) {
  if (line.size() < from + count - 1) return false;
  for (std::size_t column = from; column < from + count; ++column) {
    if (hex_value(line[column - 1]) < 0) return false;
  }
  return true;
}

unsigned value_at(const std::string& line, std::size_t from, std::size_t count) {
  unsigned value = 0;
  for (std::size_t column = from; column < from + count; ++column) {
    value = value * 16 + static_cast<unsigned>(hex_value(line[column - 1]));
  }
  return value;
}

bool blank_or_past_end(const std::string& line, std::size_t column) {
  return column > line.size() || line[column - 1] == ' ';
}

// `value` in upper-case hex digits after `prefix` ("$", "L").
std::string hex(unsigned value, int digits, std::string text = "") {
  for (int i = digits - 1; i >= 0; --i) text += "0123456789ABCDEF"[(value >> (4 * i)) & 15];
  return text;
}

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

enum class Region { kRom0, kRomx, kVram, kSram, kWram0, kWramx, kHram, kNone };

// The address ranges that sections can hold, and the name of each RAM type.
struct RegionRange {
  unsigned first;
  unsigned last;
  Region region;
  const char* name;
  unsigned first_bank;
  unsigned last_bank;
};

const std::vector<RegionRange> kRegions = {{0x0000, 0x3FFF, Region::kRom0, "ROM0", 0, 0},
                                           {0x4000, 0x7FFF, Region::kRomx, "ROMX", 1, 511},
                                           {0x8000, 0x9FFF, Region::kVram, "VRAM", 0, 1},
                                           {0xA000, 0xBFFF, Region::kSram, "SRAM", 0, 15},
                                           {0xC000, 0xCFFF, Region::kWram0, "WRAM0", 0, 0},
                                           {0xD000, 0xDFFF, Region::kWramx, "WRAMX", 1, 7},
                                           {0xFF80, 0xFFFE, Region::kHram, "HRAM", 0, 0}};

// The range of a region that holds `address`, one of RAM or ROM.
const RegionRange& range_of(unsigned address) {
  for (const RegionRange& range : kRegions) {
    if (address >= range.first && address <= range.last) return range;
  }
  return kRegions.front();
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

Region region_of(unsigned address) {
  for (const RegionRange& range : kRegions) {
    if (address >= range.first && address <= range.last) return range.region;
  }
  return Region::kNone;
}

// The last address of the region that holds `address`; $E000-$FF7F and $FFFF are two
// ranges of no region, and the address space ends at $FFFF.
unsigned region_last(unsigned address) {
  for (const RegionRange& range : kRegions) {
    if (address >= range.first && address <= range.last) return range.last;
  }
  return address < 0xFF80 ? 0xFF7Fu : 0xFFFFu;
}

std::string region_name(Region region) {
  for (const RegionRange& range : kRegions) {
    if (range.region == region) return range.name;
  }
  return "";
}

// One instruction as its bytes encode it. An operand that names an address (a branch's
// target, an absolute memory operand) is filled in once the names are known.
struct Instruction {
  std::size_t length = 0;  // 0: no instruction has this opcode
  std::string mnemonic;
  std::vector<std::string> operands;
  enum class Named { kNone, kBranch, kMemory, kImmediate, kRestart } named = Named::kNone;
  std::size_t named_operand = 0;
  unsigned address = 0;
  bool store = false;  // a store to its memory operand
};

// The instruction that `bytes` begin with, at `at`, read by the opcode's fields
// x (bits 7-6), y (5-3), z (2-0), p (5-4) and q (3). Operand bytes that the line lacks
// read as 0: the caller compares the length with the line's byte count.
// The operands of ALU operation `y` (add adc sub sbc and xor or cp) with `source`: "a"
// first for add, adc and sbc as gbz80(7) writes them, implicit for the others.
std::vector<std::string> with_accumulator(unsigned y, const std::string& source) {
  if (y == 0 || y == 1 || y == 3) return {"a", source};
  return {source};
}

Instruction decode(const std::vector<unsigned>& bytes, unsigned at) {
  const std::vector<std::string> r = {"b", "c", "d", "e", "h", "l", "[hl]", "a"};
  const std::vector<std::string> rp = {"bc", "de", "hl", "sp"};
  const std::vector<std::string> rp2 = {"bc", "de", "hl", "af"};
  const std::vector<std::string> cc = {"nz", "z", "nc", "c"};
  const std::vector<std::string> alu = {"add", "adc", "sub", "sbc", "and", "xor", "or", "cp"};
  const std::vector<std::string> rot = {"rlc", "rrc", "rl", "rr", "sla", "sra", "swap", "srl"};
  const std::vector<std::string> misc = {"rlca", "rrca", "rla", "rra", "daa", "cpl", "scf", "ccf"};

  const auto byte = [&bytes](std::size_t i) { return i < bytes.size() ? bytes[i] : 0u; };
  const unsigned opcode = byte(0);
  const unsigned x = opcode >> 6;
  const unsigned y = (opcode >> 3) & 7;
  const unsigned z = opcode & 7;
  const unsigned p = y >> 1;
  const unsigned q = y & 1;
  const std::string n8 = hex(byte(1), 2, "$");
  const std::string n16 = hex(byte(1) | byte(2) << 8, 4, "$");
  const unsigned a16 = byte(1) | byte(2) << 8;
  const int e8 = byte(1) < 0x80 ? static_cast<int>(byte(1)) : static_cast<int>(byte(1)) - 256;
  const std::string e8_magnitude = hex(static_cast<unsigned>(e8 < 0 ? -e8 : e8), 2, "$");

  Instruction in;
  const auto set = [&in](std::size_t length, std::string mnemonic,
                         std::vector<std::string> operands = {}) {
    in.length = length;
    in.mnemonic = std::move(mnemonic);
    in.operands = std::move(operands);
  };
  const auto branch = [&in](unsigned target) {
    in.named = Instruction::Named::kBranch;
    in.named_operand = in.operands.size() - 1;
    in.address = target & 0xFFFF;
  };
  const auto memory = [&in](std::size_t operand, unsigned address) {
    in.named = Instruction::Named::kMemory;
    in.named_operand = operand;
    in.address = address;
  };
  const auto named = [&in](Instruction::Named kind, std::size_t operand, unsigned address) {
    in.named = kind;
    in.named_operand = operand;
    in.address = address;
  };
  const unsigned jr_target = at + 2 + static_cast<unsigned>(e8);

  if (x == 0) {
    if (z == 0) {
      if (y == 0) set(1, "nop");
      if (y == 1) set(3, "ld", {"[]", "sp"}), memory(0, a16), in.store = true;
      if (y == 2) byte(1) == 0 ? set(2, "stop") : set(2, "stop", {n8});
      if (y == 3) set(2, "jr", {""}), branch(jr_target);
      if (y >= 4) set(2, "jr", {cc[y - 4], ""}), branch(jr_target);
    }
    if (z == 1) {
      q == 0 ? (set(3, "ld", {rp[p], n16}), named(Instruction::Named::kImmediate, 1, a16))
             : set(1, "add", {"hl", rp[p]});
    }
    if (z == 2) {
      const std::vector<std::string> pointer = {"[bc]", "[de]", "[hli]", "[hld]"};
      q == 0 ? set(1, "ld", {pointer[p], "a"}) : set(1, "ld", {"a", pointer[p]});
    }
    if (z == 3) set(1, q == 0 ? "inc" : "dec", {rp[p]});
    if (z == 4) set(1, "inc", {r[y]});
    if (z == 5) set(1, "dec", {r[y]});
    if (z == 6) set(2, "ld", {r[y], n8});
    if (z == 7) set(1, misc[y]);
  }
  if (x == 1) (y == 6 && z == 6) ? set(1, "halt") : set(1, "ld", {r[y], r[z]});
  if (x == 2) set(1, alu[y], with_accumulator(y, r[z]));
  if (x == 3) {
    if (z == 0) {
      if (y < 4) set(1, "ret", {cc[y]});
      if (y == 4) set(2, "ldh", {"[]", "a"}), memory(0, 0xFF00 + byte(1));
      if (y == 5) set(2, "add", {"sp", e8 < 0 ? "-" + e8_magnitude : e8_magnitude});
      if (y == 6) set(2, "ldh", {"a", "[]"}), memory(1, 0xFF00 + byte(1));
      if (y == 7) set(2, "ld", {"hl", (e8 < 0 ? "sp-" : "sp+") + e8_magnitude});
    }
    if (z == 1) {
      const std::vector<std::string> alone = {"ret", "reti", "jp", "ld"};
      const std::vector<std::vector<std::string>> operands = {{}, {}, {"hl"}, {"sp", "hl"}};
      q == 0 ? set(1, "pop", {rp2[p]}) : set(1, alone[p], operands[p]);
    }
    if (z == 2) {
      if (y < 4) set(3, "jp", {cc[y], ""}), branch(a16);
      if (y == 4) set(1, "ldh", {"[c]", "a"});
      if (y == 5) set(3, "ld", {"[]", "a"}), memory(0, a16), in.store = true;
      if (y == 6) set(1, "ldh", {"a", "[c]"});
      if (y == 7) set(3, "ld", {"a", "[]"}), memory(1, a16);
    }
    if (z == 3) {
      if (y == 0) set(3, "jp", {""}), branch(a16);
      if (y == 1) {
        const unsigned cb = byte(1);
        const unsigned cb_x = cb >> 6;
        const unsigned cb_y = (cb >> 3) & 7;
        const std::string& target = r[cb & 7];
        if (cb_x == 0) set(2, rot[cb_y], {target});
        const std::vector<std::string> bit_ops = {"", "bit", "res", "set"};
        if (cb_x != 0) set(2, bit_ops[cb_x], {std::to_string(cb_y), target});
      }
      if (y == 6) set(1, "di");
      if (y == 7) set(1, "ei");
    }
    if (z == 4 && y < 4) set(3, "call", {cc[y], ""}), branch(a16);
    if (z == 5) {
      if (q == 0) set(1, "push", {rp2[p]});
      if (q == 1 && p == 0) set(3, "call", {""}), branch(a16);
    }
    if (z == 6) set(2, alu[y], with_accumulator(y, n8));
    if (z == 7) set(1, "rst", {hex(y * 8, 2, "$")}), named(Instruction::Named::kRestart, 0, y * 8);
  }
  return in;
}

std::string written(const std::string& mnemonic, const std::vector<std::string>& operands) {
  std::string text = " " + mnemonic;
  if (operands.empty()) return text;
  while (text.size() < 5) text += ' ';
  text += ' ';
  for (std::size_t i = 0; i < operands.size(); ++i) text += (i == 0 ? "" : ",") + operands[i];
  return text;
}

std::string db_of(const std::vector<unsigned>& bytes) {
  std::vector<std::string> operands;
  for (const unsigned b : bytes) operands.push_back(hex(b, 2, "$"));
  return written("db", operands);
}

struct Line {
  std::string text;
  bool instruction = false;
  unsigned address = 0;
  std::vector<unsigned> bytes;
  // The bytes up to its region's end; the rest, if any, open a run of their own.
  std::size_t head = 0;
  std::size_t run = 0;
  std::size_t rest_run = 0;

  bool split() const { return head < bytes.size(); }
};

struct Run {
  std::size_t first_line = 0;
  unsigned start = 0;
  unsigned end = 0;  // one past the last byte covered, at most $10000
  Region region = Region::kNone;
  unsigned copy = 0;
  bool placed = false;
};

// Reads the address and the bytes of an instruction line; false for any other line.
bool read_instruction_line(Line& line) {
  const std::string& text = line.text;
  if (!hex_at(text, 6, 4) || text.size() < 10 || text[9] != ' ') return false;
  if (!hex_at(text, 11, 2) || !blank_or_past_end(text, 13)) return false;
  line.address = value_at(text, 6, 4);
  line.bytes.push_back(value_at(text, 11, 2));
  if (hex_at(text, 14, 2) && blank_or_past_end(text, 16)) {
    line.bytes.push_back(value_at(text, 14, 2));
    if (hex_at(text, 17, 2) && blank_or_past_end(text, 19)) {
      line.bytes.push_back(value_at(text, 17, 2));
    }
  }
  const unsigned last = region_last(line.address);
  const unsigned line_last = line.address + static_cast<unsigned>(line.bytes.size()) - 1;
  line.head = last != 0xFFFF && line_last > last ? last + 1 - line.address : line.bytes.size();
  return true;
}

class ModernForm {
 public:
  ModernForm(const std::vector<std::string>& texts, const ReferenceNaming& naming)
      : naming_(naming) {
    choose_names();
    bool type_seen = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      Line line;
      line.text = texts[i];
      if (i == 0 && line.text.starts_with("\xEF\xBB\xBF")) line.text.erase(0, 3);
      if (line.text == "end") break;
      line.instruction = read_instruction_line(line);
      if (line.instruction && !type_seen && line.address <= 0x147 &&
          line.address + line.bytes.size() > 0x147) {
        type_seen = true;
        const CartridgeType* type = cartridge_type(static_cast<std::uint8_t>(line.bytes[0x147 - line.address]));
        if (type != nullptr) controller_ = type->controller;
      }
      lines_.push_back(line);
    }
    find_runs();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Line& line = lines_[i];
      if (!line.instruction) continue;
      starts_[line.address].push_back(i);
      const Instruction in = decode(line.bytes, line.address);
      if (whole(in, line) && in.named == Instruction::Named::kBranch) targets_.insert(in.address);
    }
    find_names_inside();
  }

  std::vector<std::string> write() const {
    std::vector<std::string> out;
    bool in_load = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Line& line = lines_[i];
      if (!line.instruction) {
        const std::string text = without_trailing_blanks(line.text);
        out.push_back(text.empty() ? "" : "; " + text);
        continue;
      }
      const Run& run = runs_[line.run];
      if (run.first_line == i) {
        if (in_load) out.push_back("ENDL");
        in_load = open_section(run, out);
      }
      if (run.first_line == i) {
        far_registers_.forget();
        far_bank_ = first_far_bank();
      }
      const unsigned copy = run.copy;
      if (run.placed && has_label_line(line.address, copy)) {
        write_labels(line.address, copy, out);
        // Reached from elsewhere, perhaps with another bank.
        far_registers_.forget();
        far_bank_ = first_far_bank();
      }
      if (line.split() || has_name_inside(line)) {
        write_pieces(line, in_load, out);
        follow_bank(line);
        continue;
      }
      out.push_back((run.placed ? instruction_text(line) : db_of(line.bytes)) + comment_of(line));
      follow_bank(line);
    }
    if (in_load) out.push_back("ENDL");
    // WRAM0 declared at $D000-$DFFF links with "rgblink -w", which the first line says.
    const std::vector<RamVariable> variables = ram_variables();
    if (std::any_of(variables.begin(), variables.end(), [this](const RamVariable& variable) {
          return spans_wramx_ && region_of(variable.address) == Region::kWramx;
        })) {
      out.insert(out.begin(),
                 "; Link with rgblink -w (or -d): WRAM0 spans $C000-$DFFF, as the symbol file "
                 "names it");
    }
    write_ram_sections(out);
    for (const BankRegister& reg : kBankRegisters) {
      if (used_registers_.contains(reg.name)) {
        out.push_back("DEF " + std::string(reg.name) + " EQU $" + hex(reg.start, 4));
      }
    }
    write_definitions(out);
    return out;
  }

 private:
  // Each byte of `line` with the run it lies in: the rest past its region's end in a
  // run of its own.
  const Run& run_of_byte(const Line& line, std::size_t index) const {
    return runs_[index < line.head ? line.run : line.rest_run];
  }

  // Names inside lines of placed runs, of the runs' copies, each a place (see
  // ReferenceNaming).
  void find_names_inside() {
    for (const Line& line : lines_) {
      if (!line.instruction) continue;
      for (std::size_t i = 1; i < line.bytes.size(); ++i) {
        const unsigned address = line.address + static_cast<unsigned>(i);
        const Run& run = run_of_byte(line, i);
        if (address < 0x10000 && run.placed && !name_of(address, run.copy).empty()) {
          inside_.insert(run.copy << 16 | address);
        }
      }
    }
  }

  bool has_name_inside(const Line& line) const {
    for (std::size_t i = 1; i < line.bytes.size(); ++i) {
      const unsigned address = line.address + static_cast<unsigned>(i);
      if (inside_.contains(run_of_byte(line, i).copy << 16 | address)) return true;
    }
    return false;
  }

  // Writes `line` as bytes, in pieces: the comment with the first; each name inside it
  // before the piece that starts at its address; the rest past its region's end in its
  // own section.
  void write_pieces(const Line& line, bool& in_load, std::vector<std::string>& out) const {
    std::vector<unsigned> piece;
    bool first = true;
    for (std::size_t i = 0; i < line.bytes.size(); ++i) {
      const unsigned address = line.address + static_cast<unsigned>(i);
      const bool opens = i != 0 && i == line.head;
      const unsigned copy = run_of_byte(line, i).copy;
      const bool named = i != 0 && inside_.contains(copy << 16 | address);
      if (opens || named) {
        out.push_back(db_of(piece) + (first ? comment_of(line) : ""));
        first = false;
        piece.clear();
      }
      if (opens) {
        if (in_load) out.push_back("ENDL");
        in_load = open_section(runs_[line.rest_run], out);
      }
      if (named) write_labels(address, copy, out);
      piece.push_back(line.bytes[i]);
    }
    out.push_back(db_of(piece) + (first ? comment_of(line) : ""));
  }

  // The label lines of `address`: every name that it has, or the label made for it.
  // A label line without a dot becomes the scope of the local labels after it.
  void write_labels(unsigned address, unsigned copy, std::vector<std::string>& out) const {
    const std::string used = label(address, copy);
    if (used != name_of(address, copy)) {
      out.push_back(used + ":");
      scope_ = used;
      return;
    }
    const auto found = names_.find(copy << 16 | address);
    for (const std::string& name : found->second) {
      out.push_back(scoped(name) + ":");
      if (name.find('.') == std::string::npos) scope_ = name;
    }
  }

  // `name` as the source writes it: ".local" for "Parent.local" where Parent is the
  // label in scope (the assembler reads ".local" so), whole anywhere else.
  std::string scoped(const std::string& name) const {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || scope_.empty() || name.substr(0, dot) != scope_) return name;
    return name.substr(dot);
  }

  // A line split at its region's end is written as bytes, and branches nowhere.
  static bool whole(const Instruction& in, const Line& line) {
    return in.length != 0 && in.length == line.bytes.size() && !line.split();
  }

  // Runs by contiguity and region; each run's copy is the lowest that no earlier run
  // of that copy overlaps.
  // A line split at its region's end ends its run there, and its rest starts the next.
  void find_runs() {
    bool any = false;
    unsigned previous_end = 0;  // where the last bytes taken end (past $FFFF: nothing continues)
    const auto start_run = [this](std::size_t line, unsigned start) {
      Run run;
      run.first_line = line;
      run.start = start;
      run.end = start;
      run.region = region_of(start);
      runs_.push_back(run);
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      Line& line = lines_[i];
      if (!line.instruction) continue;
      const bool continues =
          any && line.address == previous_end && region_of(line.address) == runs_.back().region;
      if (!continues) start_run(i, line.address);
      line.run = runs_.size() - 1;
      const unsigned head_end = line.address + static_cast<unsigned>(line.head);
      runs_.back().end = std::min<unsigned>(head_end, 0x10000);
      previous_end = line.address + static_cast<unsigned>(line.bytes.size());
      if (line.split()) {
        start_run(i, head_end);
        line.rest_run = runs_.size() - 1;
        runs_.back().end = std::min<unsigned>(previous_end, 0x10000);
      }
      any = true;
    }
    // For each copy, the addresses that its runs so far cover.
    std::vector<std::vector<bool>> covered;
    unsigned floating_bytes = 0;
    // From the 32nd copy on, the highest that covers each address (31 for none).
    std::vector<unsigned> highest_later(0x10000, 31);
    for (Run& run : runs_) {
      const auto overlaps = [&run](const std::vector<bool>& addresses) {
        for (unsigned address = run.start; address < run.end; ++address) {
          if (addresses[address]) return true;
        }
        return false;
      };
      while (run.copy < 32 && run.copy < covered.size() && overlaps(covered[run.copy])) {
        ++run.copy;
      }
      // Past the 32nd copy, the one after the highest that covers any of the run's bytes.
      if (run.copy == 32) {
        for (unsigned address = run.start; address < run.end; ++address) {
          run.copy = std::max(run.copy, highest_later[address] + 1);
        }
        for (unsigned address = run.start; address < run.end; ++address) {
          highest_later[address] = run.copy;
        }
      } else {
        if (run.copy == covered.size()) covered.emplace_back(0x10000, false);
        for (unsigned address = run.start; address < run.end; ++address) {
          covered[run.copy][address] = true;
        }
      }
      const unsigned bank = naming_.bank + run.copy;
      run.placed =
          run.region == Region::kRomx ? bank <= 511 : run.region != Region::kNone && run.copy == 0;
      if (!run.placed || (run.region != Region::kRom0 && run.region != Region::kRomx)) {
        floating_bytes += std::min(run.end, 0x10000U) - run.start;
      }
    }
    // Sections without an address go to bank 0 when its longest stretch that copy 0 does
    // not cover holds them all, else to any ROMX bank.
    unsigned longest = 0;
    unsigned stretch = 0;
    for (unsigned address = 0; address < 0x4000; ++address) {
      stretch = !covered.empty() && covered[0][address] ? 0 : stretch + 1;
      longest = std::max(longest, stretch);
    }
    floating_rom_ = floating_bytes <= longest ? "ROM0" : "ROMX";
  }

  // Writes the lines that open the run's section; gives whether a LOAD block is open.
  bool open_section(const Run& run, std::vector<std::string>& out) const {
    // A section (and a LOAD block) starts with no label in scope.
    scope_.clear();
    const std::string address = hex(run.start, 4);
    const std::string copy =
        run.copy == 0 ? std::string() : std::string("_").append(std::to_string(run.copy));
    if (!run.placed) {
      out.push_back("SECTION \"bytes_" + address + copy + "\", " + floating_rom_);
      return false;
    }
    if (run.region == Region::kRom0) {
      out.push_back("SECTION \"code_" + address + "\", ROM0[$" + address + "]");
      return false;
    }
    if (run.region == Region::kRomx) {
      out.push_back("SECTION \"code_" + address + copy + "\", ROMX[$" + address + "], BANK[" +
                    std::to_string(naming_.bank + run.copy) + "]");
      return false;
    }
    out.push_back("SECTION \"code_" + address + "\", " + floating_rom_);
    out.push_back("LOAD \"ram_" + address + "\", " + region_name(run.region) + "[$" + address +
                  "]");
    return true;
  }

  // The names offered, taken in order: every name of an address of a copy, each such
  // address's names its own. A name of the shape of a made label stands only for the made
  // label of its own address's first copy (anywhere else the source would define it
  // twice); a name that another address has is refused.
  void choose_names() {
    std::set<std::string> taken;
    std::vector<std::pair<unsigned, std::string>> offered = naming_.names;
    if (naming_.hardware_registers) {
      for (const HardwareRegister& hardware_register : kHardwareRegisters) {
        offered.emplace_back(hardware_register.address, hardware_register.name);
      }
    }
    for (const auto& [place, name] : offered) {
      // Of a made label's shape: only copy 0's own made label.
      if (has_made_shape(name) && (name != hex(place & 0xFFFF, 4, "L") || place >> 16 != 0)) {
        continue;
      }
      if (!taken.insert(name).second) continue;
      // Every name in RAM is declared, with its bank, if the region has it, else its first.
      const unsigned address = place & 0xFFFF;
      if (declares_ram() && is_ram(address)) {
        const RegionRange& range = range_of(address);
        const unsigned bank = naming_.ram_banks.at(name);
        const bool wramx = range.region == Region::kWramx;
        ram_names_.push_back(
            {address,
             (bank >= range.first_bank && bank <= range.last_bank) || (wramx && bank == 0)
                 ? bank
                 : range.first_bank,
             name});
      }
      names_[place].push_back(name);
    }
    // Names of $D000-$DFFF at bank 0 and none past bank 1: WRAM0 spans WRAMX, as
    // "rgblink -w" links it, and they are all of bank 0; otherwise bank 0 is WRAMX's 1.
    bool bank_0 = false;
    bool past_1 = false;
    for (const RamName& ram : ram_names_) {
      if (region_of(ram.address) != Region::kWramx) continue;
      bank_0 = bank_0 || ram.bank == 0;
      past_1 = past_1 || ram.bank > 1;
    }
    spans_wramx_ = bank_0 && !past_1;
    for (RamName& ram : ram_names_) {
      if (region_of(ram.address) == Region::kWramx && ram.bank <= 1) {
        ram.bank = spans_wramx_ ? 0 : 1;
      }
    }
  }

  bool declares_ram() const { return !naming_.ram_banks.empty(); }

  static bool is_ram(unsigned address) {
    const Region region = region_of(address);
    return region != Region::kRom0 && region != Region::kRomx && region != Region::kNone;
  }

  // Whether a run of copy 0 covers `address`.
  bool covered_by_copy_zero(unsigned address) const {
    for (const Run& run : runs_) {
      if (run.copy == 0 && address >= run.start && address < run.end) return true;
    }
    return false;
  }

  // Whether the names of `address` are declared in a RAM section: no LOAD block holds it.
  bool declared(unsigned address) const {
    return declares_ram() && is_ram(address) && !covered_by_copy_zero(address);
  }

  // A declared address of RAM: its names in the order chosen, the one memory operands
  // use first, and its bytes up to the next named address or the end of its section:
  // the region's end or where code of copy 0 starts.
  struct RamVariable {
    std::string section;  // the line that opens a section before it, or ""
    unsigned address;
    unsigned size;
    std::vector<std::string> names;
  };

  // The declared names, by region, bank and address.
  std::vector<RamVariable> ram_variables() const {
    std::vector<RamVariable> variables;
    std::map<std::pair<unsigned, unsigned>, std::map<unsigned, std::vector<std::string>>> groups;
    for (const RamName& ram : ram_names_) {
      if (declared(ram.address)) {
        groups[{range_of(ram.address).first, ram.bank}][ram.address].push_back(ram.name);
      }
    }
    for (auto& [key, by_address] : groups) {
      const RegionRange& range = range_of(key.first);
      const bool wram0 = range.region == Region::kWramx && key.second == 0;
      const bool banked = range.last_bank != range.first_bank && !wram0;
      const std::string type = wram0 ? "WRAM0" : range.name;
      unsigned section_end = 0;
      for (auto at = by_address.begin(); at != by_address.end(); ++at) {
        const unsigned address = at->first;
        RamVariable variable{"", address, 0, at->second};
        if (address >= section_end) {
          section_end = address + 1;
          while (section_end <= range.last && !covered_by_copy_zero(section_end)) ++section_end;
          const std::string bank = std::to_string(key.second);
          variable.section = "SECTION \"" + lower(type) + "_" + hex(address, 4) +
                             (banked ? "_" + bank : "") + "\", " + type + "[$" +
                             hex(address, 4) + "]" + (banked ? ", BANK[" + bank + "]" : "");
        }
        const auto next = std::next(at);
        variable.size =
            (next != by_address.end() ? std::min(next->first, section_end) : section_end) - address;
        std::vector<std::string>& names = variable.names;
        const auto used = std::find(names.begin(), names.end(), name_of(address));
        if (used != names.end()) std::rotate(names.begin(), used, used + 1);
        variables.push_back(std::move(variable));
      }
    }
    return variables;
  }

  void write_ram_sections(std::vector<std::string>& out) const {
    for (const RamVariable& variable : ram_variables()) {
      if (!variable.section.empty()) {
        out.push_back(variable.section);
        scope_.clear();
      }
      for (std::size_t i = 0; i < variable.names.size(); ++i) {
        const unsigned size = i + 1 == variable.names.size() ? variable.size : 0;
        out.push_back(scoped(variable.names[i]) + ":");
        if (variable.names[i].find('.') == std::string::npos) scope_ = variable.names[i];
        out.push_back(" ds   " + hex(size, size < 0x100 ? 2 : 4, "$"));
      }
    }
  }

  // Copies of $4000-$7FFF are banks of their own, each with its names; other copies have
  // none. The name that branches and memory operands use is an address's first without
  // a dot (a dotted name cannot stand alone), or its first when all have one.
  std::string name_of(unsigned address, unsigned copy = 0) const {
    if (copy != 0 && (address < 0x4000 || address >= 0x8000)) return "";
    const auto found = names_.find(copy << 16 | address);
    if (found == names_.end()) return "";
    for (const std::string& name : found->second) {
      if (name.find('.') == std::string::npos) return name;
    }
    return found->second.front();
  }

  // "L", four upper-case hex digits, and optionally "_" and decimal digits.
  static bool has_made_shape(const std::string& name) {
    const std::string hex_digits = "0123456789ABCDEF";
    if (name.size() < 5 || name[0] != 'L') return false;
    for (std::size_t i = 1; i < 5; ++i) {
      if (hex_digits.find(name[i]) == std::string::npos) return false;
    }
    if (name.size() == 5) return true;
    if (name[5] != '_' || name.size() == 6) return false;
    for (std::size_t i = 6; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
  }

  // The instruction line at `address` of `copy`, or null.
  const Line* line_at(unsigned address, unsigned copy) const {
    const auto found = starts_.find(address);
    if (found == starts_.end()) return nullptr;
    for (const std::size_t i : found->second) {
      if (runs_[lines_[i].run].copy == copy) return &lines_[i];
    }
    return nullptr;
  }

  // Whether a label of `copy` stands at `address`: a line starts there, or a name
  // inside one.
  bool has_label_place(unsigned address, unsigned copy) const {
    return line_at(address, copy) != nullptr || inside_.contains(copy << 16 | address);
  }

  std::string label(unsigned address, unsigned copy) const {
    std::string made = hex(address, 4, "L");
    if (copy != 0) made.append("_").append(std::to_string(copy));
    const std::string name = name_of(address, copy);
    const Line* line = line_at(address, copy);
    const bool placed =
        (line != nullptr && runs_[line->run].placed) || inside_.contains(copy << 16 | address);
    if (!name.empty() &&
        (name.find('.') == std::string::npos || placed || (copy == 0 && declared(address)))) {
      return name;
    }
    return made;
  }

  // Which bank a line leaves selected: the registers and stores as the converter's
  // PathRegisters reads them (tested on their own); a call or rst may select any (but
  // where the controller is not known: only a store is taken to select one); after
  // an unconditional jump or return the next line is reached from elsewhere.
  void follow_bank(const Line& line) const {
    const Instruction in = decode(line.bytes, line.address);
    const unsigned opcode = line.bytes[0];
    if (!whole(in, line)) {
      far_registers_.forget();
    } else if (in.mnemonic == "call" || in.mnemonic == "rst") {
      far_registers_.forget();
      if (far_bank_ != kFirstCopy) far_bank_ = -1;
    } else if (((in.mnemonic == "ret" || in.mnemonic == "reti") && in.operands.empty()) ||
               ((in.mnemonic == "jp" || in.mnemonic == "jr") && in.operands.size() == 1)) {
      far_registers_.forget();
      far_bank_ = first_far_bank();
    } else {
      const auto byte = [&line](std::size_t i) {
        return static_cast<std::uint8_t>(i < line.bytes.size() ? line.bytes[i] : 0);
      };
      far_bank_ = bank_after(controller_, far_registers_.step(static_cast<std::uint8_t>(opcode), byte(1), byte(2)),
                             far_bank_);
    }
  }

  // The bank at the start of a run: none known; none selected where the controller is
  // not known, and a branch names the first copy.
  int first_far_bank() const { return controller_ == BankController::kUnknown ? kFirstCopy : -1; }

  bool has_label_line(unsigned address, unsigned copy) const {
    return targets_.contains(address) || !name_of(address, copy).empty();
  }

  std::string instruction_text(const Line& line) const {
    Instruction in = decode(line.bytes, line.address);
    if (!whole(in, line)) return db_of(line.bytes);
    const bool far = (switches_banks(controller_) || controller_ == BankController::kUnknown) &&
                     far_bank_ != kFirstCopy && naming_.bank != 0 &&
                     runs_[line.run].region != Region::kRomx && in.address >= 0x4000 &&
                     in.address < 0x8000;
    if (in.named == Instruction::Named::kBranch && far) {
      // Into the bank the lines before it selected; a number where none is known.
      const int copy = far_bank_ < static_cast<int>(naming_.bank) ? -1 : far_bank_ - static_cast<int>(naming_.bank);
      if (copy < 0 || !has_label_place(in.address, static_cast<unsigned>(copy))) {
        in.operands[in.named_operand] = hex(in.address, 4, "$");
      } else {
        const auto chosen = static_cast<unsigned>(copy);
        in.operands[in.named_operand] = label(in.address, chosen);
        used_.insert(chosen << 16 | in.address);
      }
    } else if (in.named == Instruction::Named::kBranch) {
      const unsigned copy = runs_[line.run].copy;
      const unsigned chosen = has_label_place(in.address, copy) ? copy : 0;
      in.operands[in.named_operand] = label(in.address, chosen);
      // The label named is used, a name or a made one.
      used_.insert(chosen << 16 | in.address);
    }
    if (in.named == Instruction::Named::kMemory && in.store && in.address < 0x8000) {
      // A store to the ROM reaches the cartridge's bank register, or is a number.
      const BankRegister* reg =
          naming_.hardware_registers ? bank_register(controller_, static_cast<std::uint16_t>(in.address)) : nullptr;
      std::string operand = hex(in.address, 4, "$");
      if (reg != nullptr) {
        used_registers_.insert(reg->name);
        operand = in.address == reg->start ? std::string(reg->name)
                                            : hex(in.address - reg->start, 4, "$") + "+" + std::string(reg->name);
      }
      in.operands[in.named_operand] = "[" + operand + "]";
    } else if (in.named == Instruction::Named::kMemory) {
      const std::string name = operand_name(in.address, 0);
      in.operands[in.named_operand] =
          "[" + (name.empty() ? hex(in.address, 4, "$") : scoped(name)) + "]";
    }
    if (in.named == Instruction::Named::kImmediate) {
      // ROMX is named from the line's own bank alone: its copy, where it has a line there
      // or is the first; from anywhere else the bank is unknown.
      const unsigned copy = runs_[line.run].copy;
      const bool banked = in.address >= 0x4000 && in.address < 0x8000 && naming_.bank != 0;
      const bool own = region_of(line.address) == Region::kRomx &&
                       (copy == 0 || has_label_place(in.address, copy));
      const std::string name = !banked || own ? operand_name(in.address, banked ? copy : 0) : "";
      if (!name.empty()) in.operands[in.named_operand] = name;
    }
    if (in.named == Instruction::Named::kRestart) {
      const std::string name = operand_name(in.address, 0);
      if (!name.empty()) in.operands[in.named_operand] = name;
    }
    if (in.named != Instruction::Named::kNone && in.named != Instruction::Named::kMemory) {
      in.operands[in.named_operand] = scoped(in.operands[in.named_operand]);
    }
    return written(in.mnemonic, in.operands);
  }

  // An operand's name at `address` of `copy`, noted as used: the address's label where
  // that is its name, else the name of the declared variable that holds it and the
  // offset; "" for none.
  std::string operand_name(unsigned address, unsigned copy) const {
    const std::string name = name_of(address, copy);
    if (!name.empty() && label(address, copy) == name) {
      used_.insert(copy << 16 | address);
      return name;
    }
    unsigned best = 0x10000;
    for (const RamVariable& variable : ram_variables()) {
      if (variable.names.front() != name_of(variable.address)) continue;
      if (address >= variable.address && address < variable.address + variable.size &&
          (best == 0x10000 || variable.address > best)) {
        best = variable.address;
      }
    }
    if (best == 0x10000) return "";
    const unsigned offset = address - best;
    used_.insert(best);
    return name_of(best) + "+" + hex(offset, offset < 0x100 ? 2 : 4, "$");
  }

  static std::string comment_of(const Line& line) {
    const std::string comment =
        without_trailing_blanks(line.text.size() > 40 ? line.text.substr(40) : "");
    if (comment.empty()) return "";
    return "    " + (comment[0] == ';' ? comment : "; " + comment);
  }

  // Whether the label of `address` in `copy`, where no line defines it, is defined by a
  // DEF line: a made label where a branch reaches it (for a copy past the first, where a
  // branch names it), a name where an operand names it.
  bool needs_definition(unsigned address, unsigned copy) const {
    const std::string name = name_of(address, copy);
    if (name.empty() || label(address, copy) != name) return used_.contains(copy << 16 | address);
    // A declared name is defined by its RAM section.
    return used_.contains(copy << 16 | address) && !declared(address);
  }

  void write_definitions(std::vector<std::string>& out) const {
    // Only targets, line starts and named addresses can need a definition.
    std::set<unsigned> addresses = targets_;
    for (const auto& [address, lines] : starts_) addresses.insert(address);
    for (const auto& [place, names] : names_) addresses.insert(place & 0xFFFF);
    for (const unsigned address : addresses) {
      const std::string value = " EQU $" + hex(address, 4);
      const auto starting = starts_.find(address);
      bool copy_zero_starts = inside_.contains(address);
      if (starting != starts_.end()) {
        for (const std::size_t i : starting->second) {
          if (runs_[lines_[i].run].copy == 0) copy_zero_starts = true;
        }
      }
      // Branches from copies with no line here, and memory operands, name copy 0.
      if (!copy_zero_starts && needs_definition(address, 0)) {
        out.push_back("DEF " + label(address, 0) + value);
      }
      if (starting == starts_.end()) continue;
      // Lines that start at one address are in runs that overlap: each of another copy.
      std::vector<std::size_t> by_copy = starting->second;
      std::stable_sort(by_copy.begin(), by_copy.end(), [this](std::size_t a, std::size_t b) {
        return runs_[lines_[a].run].copy < runs_[lines_[b].run].copy;
      });
      for (const std::size_t i : by_copy) {
        const Run& run = runs_[lines_[i].run];
        if (!run.placed && needs_definition(address, run.copy)) {
          out.push_back("DEF " + label(address, run.copy) + value);
        }
      }
    }
  }

  const ReferenceNaming& naming_;
  std::map<unsigned, std::vector<std::string>> names_;  // the names chosen, by place
  std::set<unsigned> inside_;  // the places of names inside lines of placed runs
  struct RamName {
    unsigned address;
    unsigned bank;
    std::string name;
  };
  std::vector<RamName> ram_names_;  // the names declared in RAM, in the order chosen
  bool spans_wramx_ = false;  // WRAM0 reaches to $DFFF: no WRAMX
  mutable std::string scope_;  // the last label line without a dot of the section
  std::vector<Line> lines_;
  std::vector<Run> runs_;
  std::string floating_rom_ = "ROM0";
  std::set<unsigned> targets_;
  std::map<unsigned, std::vector<std::size_t>> starts_;  // instruction lines by address
  // The names that operands name, and the made labels of copies past the first that
  // branches name, by place (see ReferenceNaming), as the lines are written.
  mutable std::set<unsigned> used_;
  mutable std::set<std::string_view> used_registers_;
  // What the lines of the run so far leave in a, and the ROM bank they select (-1: not
  // known), where the controller switches banks.
  static constexpr int kFirstCopy = -2;
  mutable PathRegisters far_registers_;
  mutable int far_bank_ = -1;
  // The bank controller that the first listed byte at $0147 names.
  BankController controller_ = BankController::kUnknown;
};

}  // namespace

std::vector<std::string> reference_modern_lines(const std::vector<std::string>& lines,
                                                const ReferenceNaming& naming) {
  return ModernForm(lines, naming).write();
}

}  // namespace talvex::testing
