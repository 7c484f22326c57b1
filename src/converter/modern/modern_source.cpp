#include "converter/modern/modern_source.h"

#include <cstring>
#include <optional>
#include <span>

#include "converter/text/byte_lanes.h"
#include "converter/text/hex_digits.h"
#include "converter/modern/instruction_forms.h"
#include "converter/text/listing_columns.h"
#include "converter/modern/made_label.h"
#include "converter/modern/header_comments.h"
#include "converter/program/traced_item.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

namespace {

char* write_byte(char* at, unsigned value) noexcept { return write_hex(at, value, 2); }

char* write_piece(char* at, std::string_view piece) noexcept {
  // An empty piece may be a view of nothing, whose null pointer memcpy must not get.
  if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
  return at + piece.size();
}

void append_hex(std::string& out, unsigned value, int digits) {
  std::array<char, 4> text;
  out.append(text.data(), write_hex(text.data(), value, digits));
}

// How the operand of each kind is written where every label and memory operand is made
// from its address, by the path that writes them all alike: "$" or "L" before four
// digits, of which `width` characters are kept (none; "$XX" of a byte, whose two digits
// come first; five of the rest), which of that path's values it writes, and whether that
// value is an address that a name may stand for. `alike` is false for the kinds that path
// does not take.
struct AlikeOperand {
  bool alike = false;
  char prefix = '$';
  std::uint8_t width = 0;
  std::uint8_t value = 0;
  bool names = false;
};

constexpr AlikeOperand alike_operand(OperandBytes kind) noexcept {
  switch (kind) {
    case OperandBytes::kNone:
    case OperandBytes::kRestart:
      return {true, '$', 0, 0};
    case OperandBytes::kByte:
      return {true, '$', 3, 1};
    case OperandBytes::kWord:
      return {true, '$', 5, 0, true};
    case OperandBytes::kRelative:
      return {true, 'L', 5, 2, true};
    case OperandBytes::kTarget:
      return {true, 'L', 5, 0, true};
    case OperandBytes::kMemory:
      return {true, '$', 5, 0, true};
    case OperandBytes::kHighMemory:
      return {true, '$', 5, 3, true};
    case OperandBytes::kStackOffset:
    case OperandBytes::kSigned:
    case OperandBytes::kStopByte:
    case OperandBytes::kPrefix:
    case OperandBytes::kMissing:
      return {};
  }
  return {};
}

// alike_operand of every value an OperandBytes can hold, to be picked by the kind: a
// branch on the kind (or a jump through a table) would be mispredicted.
constexpr auto kAlikeOperands = [] {
  std::array<AlikeOperand, 256> table{};
  for (std::size_t kind = 0; kind < table.size(); ++kind)
    table[kind] = alike_operand(static_cast<OperandBytes>(kind));
  return table;
}();

bool is_blank(char c) noexcept { return c == ' '; }

std::string_view without_trailing_blanks(std::string_view text) noexcept {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The comment of a line as the modern form writes it, after its instruction: the
// listing's text from the comment field's first column to the line's end, without its
// trailing blanks, after "; " unless it starts with ";". Kept whole, not cut to the
// classic form's ten columns: a debugger's note may run on (test
// ModernSource.WritesEachLineFromItsBytes).
struct Comment {
  std::string_view prefix;
  std::string_view text;
};

[[gnu::always_inline]] inline Comment comment_of(std::string_view listing_line) noexcept {
  constexpr std::size_t kAt = listing_columns::kComment.at;
  if (listing_line.size() <= kAt) return {};
  const std::string_view text = without_trailing_blanks(listing_line.substr(kAt));
  if (text.empty()) return {};
  return {text.front() == ';' ? "    " : "    ; ", text};
}

// The suffix of a copy's names: nothing for the first, "_k" for the k-th after it.
void append_copy(std::string& out, unsigned copy) {
  if (copy == 0) return;
  out += '_';
  out += std::to_string(copy);
}

}  // namespace

ModernSource::ModernSource(const AddressFacts& facts, HardwareNames hardware,
                           BankController controller)
    : facts_(facts),
      hardware_(hardware),
      controller_(controller),
      follows_banks_((switches_banks(controller) || controller == BankController::kUnknown) &&
                     facts.tracer() == nullptr &&
                     !facts.banks().without_banks()),
      extents_(facts),
      runs_(facts.runs()) {
  offset_name_.reserve(kOffsetNameRoom);
}

void ModernSource::follow_bank(const ListedBytes& listed) noexcept {
  const std::uint8_t opcode = listed.byte(0);
  if (instruction_length(opcode) != listed.count) {
    listed_registers_.forget();
  } else if (opcode == 0xCD || (opcode & 0xE7) == 0xC4 || is_rst(opcode)) {
    // A routine called may select another bank: the listed form reads no routine. With
    // the controller not known, only a store is taken to select one.
    listed_registers_.forget();
    if (listed_bank_ != kFirstCopy) listed_bank_ = -1;
  } else if (ends_path(opcode)) {
    // The next line is not reached from this one.
    listed_registers_.forget();
    listed_bank_ = first_listed_bank();
  } else {
    listed_bank_ = bank_after(controller_, listed_registers_.step(opcode, listed.byte(1), listed.byte(2)),
                              listed_bank_);
  }
}

void ModernSource::forget_bank_at_label(std::uint16_t address) noexcept {
  // A line with a label may be reached from elsewhere, with another bank selected.
  if (!facts_.is_labelled(address, copy_)) return;
  listed_registers_.forget();
  listed_bank_ = first_listed_bank();
}

int ModernSource::far_copy(std::uint16_t target) const noexcept {
  if (listed_bank_ == kFirstCopy) return 0;
  if (listed_bank_ < 0) return -1;
  const std::optional<unsigned> copy =
      facts_.banks().copy_of_name(static_cast<std::uint32_t>(listed_bank_), target);
  return copy && facts_.has_line(target, *copy) ? static_cast<int>(*copy) : -1;
}

unsigned ModernSource::next_run_copy(std::uint16_t start) {
  const std::optional<unsigned> copy = runs_.next(start);
  if (!copy) throw Error(std::string(kListingChangedMessage));
  return *copy;
}

void ModernSource::check_all_met() const {
  if (lines_seen_ != facts_.lines() || !runs_.at_end()) {
    throw Error(std::string(kListingChangedMessage));
  }
}

void ModernSource::convert(std::string_view listing_line) {
  converted_.before.clear();
  converted_.after.clear();
  converted_.comment_prefix = {};
  converted_.comment = {};
  converted_.skipped = false;
  ListedBytes listed;
  if (!read_listed_bytes(listing_line, listed)) {
    const std::string_view text = without_trailing_blanks(listing_line);
    converted_.instruction = text.empty() ? std::string_view{} : std::string_view("; ");
    converted_.comment = text;
    return;
  }
  if (!run_end_.continued_by(listed.address)) {
    run_end_.start(listed.address);
    open_run(listed.address, next_run_copy(listed.address), converted_.before);
  }
  if (traced_slot_ != nullptr) {
    write_traced(listed, listing_line);
    return;
  }
  const unsigned copy = copy_;
  const std::uint8_t head = bytes_in_region(listed);
  run_end_.lines_end = std::uint32_t{listed.address} + listed.count;
  if (placed_ && facts_.is_labelled(listed.address, copy)) {
    add_label_lines(listed.address, copy, converted_.before);
  }
  if (follows_banks_ && placed_) forget_bank_at_label(listed.address);
  if (head < listed.count || (placed_ && facts_.has_label_inside(listed, copy))) {
    write_split(listed, head);
  } else if (placed_) {
    write_instruction(listed, copy);
  } else {
    converted_.instruction = write_bytes(listed.bytes, listed.count, instruction_.data());
  }
  if (follows_banks_) follow_bank(listed);
  const Comment comment = comment_of(listing_line);
  converted_.comment_prefix = comment.prefix;
  converted_.comment = comment.text;
}

void ModernSource::add_label_lines(std::uint16_t address, unsigned copy, Lines& lines) {
  noted_label(address, copy);
  const std::span<const std::string> names = facts_.given_labels(address, copy);
  if (names.empty()) {
    AddressFacts::LabelRoom room;
    std::string& label = lines.next_room();
    label.assign(facts_.label(address, copy, room));
    label += ':';
    lines.add(label);
    scope_ = {};
    return;
  }
  // Every name of the address stands there, one label line each, in the symbol file's
  // order, so that "rgblink -n" gives them all back (test ModernSource.SplitsLinesAtNames).
  for (const std::string& name : names) {
    std::string& label = lines.next_room();
    label.assign(in_scope(name));
    label += ':';
    lines.add(label);
    if (name.find('.') == std::string::npos) scope_ = name;
  }
}

void ModernSource::write_split(const ListedBytes& listed, std::uint8_t head) {
  // A piece ends at the region's end (no section holds both parts: the rest opens the
  // next region's run) and before each label line inside the line (a name that the
  // debugger's decoding ran over), so that the bytes stay and each name stands at its
  // address. The comment stays with the first piece.
  const auto labelled = [this, &listed](std::uint32_t index) {
    const std::uint32_t address = listed.address + index;
    return placed_ && address < 0x10000 &&
           facts_.has_line(static_cast<std::uint16_t>(address), copy_);
  };
  for (std::uint32_t from = 0; from < listed.count;) {
    const auto address = static_cast<std::uint16_t>(listed.address + from);
    if (from != 0 && from == head) {
      run_end_.start(address);
      open_run(address, next_run_copy(address), converted_.after);
    }
    if (from != 0 && labelled(from)) add_label_lines(address, copy_, converted_.after);
    std::uint32_t to = from + 1;
    while (to < listed.count && to != head && !labelled(to)) ++to;
    const std::uint32_t bytes = listed.bytes >> (8 * from);
    if (from == 0) {
      converted_.instruction = write_bytes(bytes, to, instruction_.data());
    } else {
      converted_.after.add(write_bytes(bytes, to - from, pieces_[from].data()));
    }
    from = to;
  }
}

void ModernSource::open_run(std::uint16_t address, unsigned copy, Lines& lines) {
  if (in_load_) lines.add("ENDL");
  // A section (and a LOAD block) starts with no label in scope.
  scope_ = {};
  region_ = region_of(address);
  copy_ = copy;
  placed_ = facts_.is_placed(address, copy);
  traced_slot_ = placed_ && facts_.image() != nullptr && facts_.tracer() != nullptr
                     ? facts_.image()->slot(address, copy)
                     : nullptr;
  traced_at_ = address;
  listed_registers_.forget();
  listed_bank_ = first_listed_bank();
  in_load_ = false;
  made_labels_only_ = !facts_.names_section_addresses();
  first_named_ = facts_.first_named();
  std::array<char, 16> made;
  const char* made_end = write_made_label(made.data(), 0, copy);
  suffix_size_ = static_cast<std::size_t>(made_end - made.data()) - 5;
  std::memcpy(label_end_.data(), made.data() + 5, suffix_size_);
  std::memcpy(label_end_.data() + suffix_size_, ":\r\n", 3);
  std::string& section = lines.next_room();
  section += "SECTION \"";
  section += placed_ ? "code_" : "bytes_";
  append_hex(section, address, 4);
  if (!placed_) {
    append_copy(section, copy);
    section += "\", ";
    section += facts_.floating_rom();
  } else if (region_ == Region::kRom0 ||
             (region_ == Region::kRomx && facts_.banks().without_banks())) {
    // A program without banks ("rgblink -t") has all of $0000-$7FFF in ROM0.
    section += "\", ROM0[$";
    append_hex(section, address, 4);
    section += ']';
  } else if (region_ == Region::kRomx) {
    append_copy(section, copy);
    section += "\", ROMX[$";
    append_hex(section, address, 4);
    section += "], BANK[";
    section += std::to_string(facts_.banks().bank_of_copy(copy).value_or(0));
    section += ']';
  } else {
    section += "\", ";
    section += facts_.floating_rom();
    lines.add(section);
    if (names_of_section_) written_ = names_of_section_(section);
    std::string& load = lines.next_room();
    load += "LOAD \"ram_";
    append_hex(load, address, 4);
    load += "\", ";
    load += memory_region(region_).type;
    load += "[$";
    append_hex(load, address, 4);
    load += ']';
    lines.add(load);
    in_load_ = true;
    return;
  }
  lines.add(section);
  if (names_of_section_) written_ = names_of_section_(section);
}

std::string_view ModernSource::write_bytes(std::uint32_t bytes, std::size_t count, char* room) {
  // All three bytes' places are written, without a branch on the count (as varied as the
  // instructions), and the line is cut after the last byte.
  std::memcpy(room, " db   $", 7);
  write_byte(room + 7, bytes & 0xFF);
  std::memcpy(room + 9, ",$", 2);
  write_byte(room + 11, bytes >> 8 & 0xFF);
  std::memcpy(room + 13, ",$", 2);
  write_byte(room + 15, bytes >> 16 & 0xFF);
  return {room, 9 + 4 * (count - 1)};
}

[[gnu::always_inline]] inline void ModernSource::note_own_made_label(std::uint16_t target,
                                                                     unsigned copy) {
  // In ROMX the copy's line is placed as the branch's own is, and its label line
  // defines the label; elsewhere its lines are bytes and a DEF line must. Asked of
  // most branches of a full dump: the range is compared, not looked up.
  constexpr MemoryRegion kRomx = memory_region(Region::kRomx);
  if (target < kRomx.start || target >= kRomx.end) [[unlikely]] {
    used_.mark(target, copy);
  }
  // A file that names it takes it from the copy's file all the same.
  if (written_ != nullptr) [[unlikely]] written_->used.mark(target, copy);
}

[[gnu::always_inline]] inline char* ModernSource::write_branch_label(
    char* at, std::uint16_t target, unsigned copy, std::string_view& name) noexcept {
  unsigned target_copy = facts_.branch_copy(target, copy);
  if (traced_slot_ != nullptr) {
    // Where the tracer does not know the bank that a branch goes to, no bank's label is
    // named: the target is written as a number.
    const int traced = facts_.tracer()->target_copy(instruction_address_, copy, target);
    if (traced < 0 || (traced != 0 && !facts_.image()->is(ProgramImage::kTarget, target,
                                                         static_cast<unsigned>(traced)))) {
      name = {};
      *at++ = '$';
      return write_hex(at, target, 4);
    }
    target_copy = static_cast<unsigned>(traced);
  } else if (follows_banks_ && region_ != Region::kRomx && target >= 0x4000 && target < 0x8000) {
    const int far = far_copy(target);
    if (far < 0) {
      name = {};
      *at++ = '$';
      return write_hex(at, target, 4);
    }
    target_copy = static_cast<unsigned>(far);
  }
  name = facts_.given_label(target, target_copy);
  if (name.empty()) {
    if (target_copy != 0) {
      note_own_made_label(target, target_copy);
    } else {
      mark_used(target, 0);
    }
    return write_made_label(at, target, target_copy);
  }
  mark_used(target, target_copy);
  return at;
}

char* ModernSource::write_store(char* at, std::uint16_t address, std::string_view& name) noexcept {
  // A store to the ROM never writes there: it reaches the bank controller's register.
  name = {};
  const BankRegister* reg =
      hardware_ == HardwareNames::kNone ? nullptr : bank_register(controller_, address);
  if (reg != nullptr) {
    const auto index = static_cast<std::size_t>(reg - kBankRegisters.data());
    used_registers_[index] = true;
    if (written_ != nullptr) written_->registers[index] = true;
    name = reg->name;
    if (address == reg->start) return at;
    // Another address of the register's range: the offset, then the name after it.
    *at++ = '$';
    at = write_hex(at, address - reg->start, 4);
    *at++ = '+';
    return at;
  }
  *at++ = '$';
  return write_hex(at, address, 4);

}

std::string_view ModernSource::named_operand(std::uint16_t address, unsigned copy) noexcept {
  std::string_view name = facts_.given_label(address, copy);
  if (!name.empty()) {
    mark_used(address, copy);
    return name;
  }
  // Inside a declared variable: its name and the offset ("wTable+$01").
  const std::optional<std::uint16_t> variable = extents_.variable_at(address);
  if (!variable) return {};
  name = facts_.given_memory_name(*variable);
  // Made in the room kept for it, never grown here: a longer name leaves the number.
  if (name.size() + 6 > offset_name_.capacity()) return {};
  mark_used(*variable, 0);
  const unsigned offset = address - *variable;
  offset_name_.assign(name);
  offset_name_ += "+$";
  append_hex(offset_name_, offset, offset < 0x100 ? 2 : 4);
  return offset_name_;
}

[[gnu::always_inline]] inline char* ModernSource::write_memory(
    char* at, std::uint16_t address, std::string_view& name) noexcept {
  name = named_operand(address, 0);
  if (!name.empty()) return at;
  *at++ = '$';
  return write_hex(at, address, 4);
}

char* ModernSource::write_immediate(char* at, std::uint16_t value, unsigned copy,
                                    std::string_view& name) noexcept {
  // A ROMX address is named from the instruction's own bank only: from the instruction's
  // copy in ROMX, where that copy has a line there or is the first; from elsewhere the
  // bank is unknown, and the number stays.
  const bool banked = region_of(value) == Region::kRomx && !facts_.banks().without_banks();
  const bool own_bank = region_ == Region::kRomx && (copy == 0 || facts_.has_line(value, copy));
  name = !banked || own_bank ? named_operand(value, banked ? copy : 0) : std::string_view{};
  if (!name.empty()) return at;
  *at++ = '$';
  return write_hex(at, value, 4);
}

// Inline: the lines of the usual kind take it too.
[[gnu::always_inline]] inline ModernSource::InstructionHead ModernSource::write_instruction_head(
    const ListedBytes& listed, unsigned copy, char* at) noexcept {
  // What follows bytes written out: nothing, with room to copy a block from.
  static constexpr std::array<char, InstructionForm::kLongestText> kNothingAfter{};
  const InstructionForm* form = &instruction_form(listed.byte(0));
  if (form->operand == OperandBytes::kPrefix && listed.count == 2) {
    form = &prefixed_form(listed.byte(1));
  }
  if (form->length != listed.count || form->operand == OperandBytes::kPrefix) {
    const std::string_view bytes = write_bytes(listed.bytes, listed.count, at);
    return {at + bytes.size(), {}, {kNothingAfter.data(), 0}};
  }
  // The form's text is copied as one block of its fixed size; what follows overwrites
  // the bytes past its operand.
  std::memcpy(at, form->text.data(), InstructionForm::kLongestText);
  at += form->operand_at;
  const unsigned byte = listed.byte(1);
  const unsigned word = listed.bytes >> 8;
  const int offset = static_cast<std::int8_t>(listed.byte(1));
  const auto kind = static_cast<std::size_t>(form->operand);
  // A store to $0000-$7FFF names a bank register, by the general path.
  const bool store = (listed.byte(0) == 0xEA || listed.byte(0) == 0x08) && word < 0x8000;
  if (const AlikeOperand alike = kAlikeOperands[kind];
      made_labels_only_ && alike.alike && !store && traced_slot_ == nullptr) {
    const std::array<unsigned, 4> values = {
        word, byte << 8, relative_target(listed.address, listed.byte(1)), 0xFF00 | byte};
    const unsigned value = values[alike.value];
    // An address from the first with a name on (where no address of a section has a
    // name, $FF00 with the hardware registers': a few lines in a hundred) is written by
    // the general path below, which names it if it has a name. A comparison, not a look
    // at the names, keeps the other lines as quick as where no names are given.
    // A branch into $4000-$7FFF from outside it names the bank just selected, by the
    // general path, where the controller switches banks.
    const bool far = follows_banks_ & (region_ != Region::kRomx) &
                     (kind == static_cast<std::size_t>(OperandBytes::kRelative) ||
                      kind == static_cast<std::size_t>(OperandBytes::kTarget)) &
                     (value - 0x4000U < 0x4000U);
    if (!(alike.names & (value >= first_named_)) && !far) {
      // The operands of these kinds, as varied as a listing's instructions, are written
      // without a branch on their kind: "$" or "L", four digits and a copy's suffix, of
      // which the width of the kind is kept, and a label's suffix.
      *at = alike.prefix;
      write_hex(at + 1, value, 4);
      // A branch names its target's label of its own copy where that copy has a line
      // there, else copy 0's; other kinds look up address 0, and keep no suffix.
      std::memcpy(at + 5, label_end_.data(), label_end_.size());
      const bool branch = (kind == static_cast<std::size_t>(OperandBytes::kRelative)) |
                          (kind == static_cast<std::size_t>(OperandBytes::kTarget));
      const bool own_copy =
          facts_.has_line(static_cast<std::uint16_t>(value * branch), copy) & branch;
      if (own_copy & (copy != 0)) note_own_made_label(static_cast<std::uint16_t>(value), copy);
      // Copy 0's label, where the branch names it, needs its DEF line where no line has it.
      const bool names_first = branch & (!own_copy | (copy == 0));
      used_.mark_first_if(static_cast<std::uint16_t>(value), names_first);
      if (written_ != nullptr) [[unlikely]] {
        written_->used.mark_first_if(static_cast<std::uint16_t>(value), names_first);
      }
      return {at + alike.width + suffix_size_ * own_copy, {}, form->after()};
    }
  }
  std::string_view name;
  switch (form->operand) {
    case OperandBytes::kNone:
    case OperandBytes::kPrefix:
    case OperandBytes::kMissing:
      break;
    case OperandBytes::kByte:
      *at++ = '$';
      at = write_byte(at, byte);
      break;
    case OperandBytes::kWord:
      at = write_immediate(at, static_cast<std::uint16_t>(word), copy, name);
      break;
    case OperandBytes::kRestart:
      // Where the vector has a name, it stands for the number after the operand.
      name = named_operand(listed.byte(0) & 0x38U, 0);
      if (!name.empty()) return {at, in_scope(name), {kNothingAfter.data(), 0}};
      break;
    case OperandBytes::kRelative:
      at = write_branch_label(at, relative_target(listed.address, listed.byte(1)), copy, name);
      break;
    case OperandBytes::kTarget:
      at = write_branch_label(at, static_cast<std::uint16_t>(word), copy, name);
      break;
    case OperandBytes::kMemory:
      at = store ? write_store(at, static_cast<std::uint16_t>(word), name)
                 : write_memory(at, static_cast<std::uint16_t>(word), name);
      break;
    case OperandBytes::kHighMemory:
      at = write_memory(at, static_cast<std::uint16_t>(0xFF00 | byte), name);
      break;
    case OperandBytes::kStackOffset:
      *at++ = offset < 0 ? '-' : '+';
      *at++ = '$';
      at = write_byte(at, static_cast<unsigned>(offset < 0 ? -offset : offset));
      break;
    case OperandBytes::kSigned:
      if (offset < 0) *at++ = '-';
      *at++ = '$';
      at = write_byte(at, static_cast<unsigned>(offset < 0 ? -offset : offset));
      break;
    case OperandBytes::kStopByte:
      // A bare "stop" assembles as 10 00, so any other second byte is written out.
      if (byte != 0) {
        at = write_piece(at, " $");
        at = write_byte(at, byte);
      }
      break;
  }
  return {at, in_scope(name), form->after()};
}

std::string_view ModernSource::in_scope(std::string_view name) const noexcept {
  // A name of a local label is written ".local" where its parent is the label in scope.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || scope_.empty() || name.substr(0, dot) != scope_) {
    return name;
  }
  return name.substr(dot);
}

// Inline: write_usual_line's placed lines, nearly all of a listing's.
[[gnu::always_inline]] inline char* ModernSource::write_placed_line(const ListedBytes& listed,
                                                                    char* at) noexcept {
  if (follows_banks_) forget_bank_at_label(listed.address);
  if (made_labels_only_) {
    // About one line in eight has a label line, unpredictably: it is written on every
    // line and kept on those.
    *at = 'L';
    write_hex(at + 1, listed.address, 4);
    std::memcpy(at + 5, label_end_.data(), label_end_.size());
    const bool target = facts_.is_target(listed.address);
    at += (5 + suffix_size_ + 3) * target;
    if (written_ != nullptr && target) [[unlikely]] {
      noted_label(listed.address, copy_);
    }
  } else {
    // A line with a label line inside, or with several names, is left to the general path.
    if (facts_.has_label_inside(listed, copy_)) return nullptr;
    if (facts_.is_labelled(listed.address, copy_)) {
      noted_label(listed.address, copy_);
      const std::span<const std::string> labels = facts_.given_labels(listed.address, copy_);
      if (labels.empty()) {
        at = write_made_label(at, listed.address, copy_);
        scope_ = {};
      } else {
        // A local name (written as in its scope, or not) is left to the general path.
        if (labels.size() > 1 || labels.front().size() > kLongestUsualName ||
            labels.front().find('.') != std::string::npos) {
          return nullptr;
        }
        copy_short(at, labels.front());
        at += labels.front().size();
        scope_ = labels.front();
      }
      std::memcpy(at, ":\r\n", 3);
      at += 3;
    }
  }
  const InstructionHead head = write_instruction_head(listed, copy_, at);
  if (head.name.size() > kLongestUsualName) return nullptr;
  at = head.end;
  copy_short(at, head.name);
  at += head.name.size();
  std::memcpy(at, head.after.data(), InstructionForm::kLongestText);
  return at + head.after.size();
}

std::size_t ModernSource::write_usual_line(std::string_view listing_line, char* out) noexcept {
  ListedBytes listed;
  if (!read_listed_bytes(listing_line, listed)) return 0;
  return write_usual_line(listing_line, listed, out);
}

std::size_t ModernSource::write_usual_line(std::string_view listing_line,
                                           const ListedBytes& listed, char* out) noexcept {
  if (listing_line.size() > kUsualLineLength || !run_end_.continued_by(listed.address)) return 0;
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  if (run_end_.crossed_by(end)) return 0;
  if (traced_slot_ != nullptr) return write_traced_usual(listed, listing_line, out);
  char* at = out;
  if (!placed_) {
    // A copy with no section at its address (ROM0 listed again, a bank past the last)
    // is its bytes alone: half of the lines of a long made-up listing.
    at += write_bytes(listed.bytes, listed.count, at).size();
  } else {
    at = write_placed_line(listed, at);
    if (at == nullptr) return 0;
    if (follows_banks_) follow_bank(listed);
  }
  if (const Comment comment = comment_of(listing_line); !comment.text.empty()) {
    at = write_piece(at, comment.prefix);
    at = write_piece(at, comment.text);
  }
  *at++ = '\r';
  *at++ = '\n';
  run_end_.lines_end = end;
  return static_cast<std::size_t>(at - out);
}

void ModernSource::write_instruction(const ListedBytes& listed, unsigned copy) {
  const InstructionHead head = write_instruction_head(listed, copy, instruction_.data());
  if (head.name.size() > kInstructionRoom - InstructionForm::kLongestText * 2) {
    long_instruction_.assign(instruction_.data(), head.end).append(head.name).append(head.after);
    converted_.instruction = long_instruction_;
    return;
  }
  char* at = write_piece(head.end, head.name);
  at = write_piece(at, head.after);
  converted_.instruction = {instruction_.data(),
                            static_cast<std::size_t>(at - instruction_.data())};
}

bool ModernSource::skips_traced(const ListedBytes& listed, std::string_view listing_line) noexcept {
  if (!run_end_.continued_by(listed.address)) return false;
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  if (end > traced_at_ || run_end_.crossed_by(end) || !comment_of(listing_line).text.empty()) {
    return false;
  }
  run_end_.lines_end = end;
  return true;
}

ListedBytes ModernSource::item_bytes(TracedItem item, std::uint16_t address) const noexcept {
  ListedBytes bytes;
  bytes.address = address;
  bytes.count = item.length;
  for (unsigned i = 0; i < item.length && i < 3; ++i) {
    bytes.bytes |= std::uint32_t{traced_slot_->byte(static_cast<std::uint16_t>(address + i))} << (8 * i);
  }
  return bytes;
}

char* ModernSource::write_data_item(TracedItem item, std::uint16_t address, char* at) const noexcept {
  const auto byte = [this, address](unsigned index) {
    return traced_slot_->byte(static_cast<std::uint16_t>(address + index));
  };
  if (item.kind == TracedItem::Kind::kText) {
    at = write_piece(at, " db   \"");
    for (unsigned i = 0; i < item.length; ++i) {
      const char c = static_cast<char>(byte(i));
      // rgbasm reads a backslash, a quote and braces (interpolation) in a string.
      if (c == '"' || c == '\\' || c == '{' || c == '}') *at++ = '\\';
      *at++ = c;
    }
    *at++ = '"';
    return at;
  }
  at = write_piece(at, " db   $");
  at = write_byte(at, byte(0));
  for (unsigned i = 1; i < item.length; ++i) {
    *at++ = ',';
    *at++ = '$';
    at = write_byte(at, byte(i));
  }
  return at;
}

std::size_t ModernSource::write_traced_usual(const ListedBytes& listed,
                                             std::string_view listing_line, char* out) noexcept {
  // Room for an item's line: 8 bytes, an instruction with a name of kLongestUsualName
  // bytes, or text of which every byte may be escaped.
  constexpr std::size_t kItemRoom = kDataItemRoom;
  static_assert(kItemRoom >= InstructionForm::kLongestText * 2 + kLongestUsualName);
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  const std::uint32_t first = traced_at_;
  const Comment comment = comment_of(listing_line);
  const bool header = copy_ == 0 && listed.address < kHeaderEnd && facts_.image()->holds_header();
  char* at = out;
  const auto give_up = [this, first] {
    traced_at_ = first;
    return std::size_t{0};
  };
  if (traced_at_ >= end || header) return 0;
  while (traced_at_ < end) {
    const auto address = static_cast<std::uint16_t>(traced_at_);
    if (traced_slot_->get(ProgramImage::kLabel, address) ||
        static_cast<std::size_t>(at - out) + kItemRoom + comment.text.size() + 8 > kUsualLineRoom) {
      return give_up();
    }
    const TracedItem item = traced_item(*traced_slot_, address);
    switch (item.kind) {
      case TracedItem::Kind::kWord:
        return give_up();
      case TracedItem::Kind::kInstruction: {
        instruction_address_ = address;
        const InstructionHead head = write_instruction_head(item_bytes(item, address), copy_, at);
        if (head.name.size() > kLongestUsualName) return give_up();
        at = head.end;
        copy_short(at, head.name);
        at += head.name.size();
        std::memcpy(at, head.after.data(), InstructionForm::kLongestText);
        at += head.after.size();
        break;
      }
      case TracedItem::Kind::kText:
      case TracedItem::Kind::kBytes:
        at = write_data_item(item, address, at);
        break;
    }
    if (traced_at_ == first && !comment.text.empty()) {
      at = write_piece(at, comment.prefix);
      at = write_piece(at, comment.text);
    }
    *at++ = '\r';
    *at++ = '\n';
    traced_at_ += item.length;
  }
  run_end_.lines_end = end;
  return static_cast<std::size_t>(at - out);
}

void ModernSource::write_traced(const ListedBytes& listed, std::string_view listing_line) {
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  const std::uint32_t head_end = listed.address + bytes_in_region(listed);
  run_end_.lines_end = end;
  bool first = true;
  write_traced_items(head_end, first);
  if (head_end < end) {
    // The rest of a line past its region's end opens the next region's run.
    const auto rest = static_cast<std::uint16_t>(head_end);
    run_end_.start(rest);
    open_run(rest, next_run_copy(rest), first ? converted_.before : converted_.after);
    run_end_.lines_end = end;
    if (traced_slot_ != nullptr) {
      write_traced_items(end, first);
    } else {
      const std::uint32_t bytes = listed.bytes >> (8 * (rest - listed.address));
      const std::string_view text =
          write_bytes(bytes, end - rest, pieces_[rest - listed.address].data());
      if (first) {
        converted_.instruction = text;
        first = false;
      } else {
        converted_.after.add(text);
      }
    }
  }
  const Comment comment = comment_of(listing_line);
  if (first) {
    // Its bytes are written with an item that started on a line before it.
    converted_.skipped = comment.text.empty();
    converted_.instruction = "; ";
    converted_.comment = comment.text;
    return;
  }
  converted_.comment_prefix = comment.prefix;
  converted_.comment = comment.text;
}

void ModernSource::write_traced_items(std::uint32_t end, bool& first) {
  while (traced_at_ < end) {
    const auto address = static_cast<std::uint16_t>(traced_at_);
    const TracedItem item = traced_item(*traced_slot_, address);
    Lines& lines = first ? converted_.before : converted_.after;
    add_traced_labels(address, lines);
    const std::string_view text = traced_text(item, address);
    if (first) {
      converted_.instruction = text;
      first = false;
    } else {
      converted_.after.add(text);
    }
    traced_at_ += item.length;
  }
}

void ModernSource::add_traced_labels(std::uint16_t address, Lines& lines) {
  if (!facts_.given_labels(address, copy_).empty()) {
    add_label_lines(address, copy_, lines);
  } else if (traced_slot_->get(ProgramImage::kTarget, address)) {
    add_label_lines(address, copy_, lines);
  }
  if (copy_ != 0) return;
  // The usual names of the vectors and the header's fields, where the symbol file gives
  // the address none and the name to no other address.
  const auto usual = [&](std::string_view name) {
    if (!facts_.given_labels(address, 0).empty()) return;
    if (facts_.names() != nullptr && facts_.names()->holds(std::string(name))) return;
    std::string& label = lines.next_room();
    label.assign(name);
    label += ':';
    lines.add(label);
    // A global label: the local labels after it are its own, so a name's local label
    // that follows is written in full (TracedFormTest.AVectorNameInsideARoutineKeepsItsLocalLabelsApart).
    scope_ = name;
  };
  for (const VectorName& vector : kVectorNames) {
    if (vector.address == address && facts_.tracer()->is_vector(vector)) usual(vector.name);
  }
  if (!facts_.image()->holds_header()) return;
  for (const HeaderField& field : kHeaderFields) {
    if (field.address != address) continue;
    if (field.address == kLogoAddress) {
      std::string& flags = lines.next_room();
      flags = header_rebuild_comment(*traced_slot_);
      lines.add(flags);
    }
    usual(field.name);
  }
}

void ModernSource::append_word(std::string& line, std::uint16_t address, std::uint16_t word) {
  line += " dw   ";
  const int copy = facts_.tracer()->target_copy(address, copy_, word);
  if (copy >= 0) {
    const auto target_copy = static_cast<unsigned>(copy);
    const std::string_view name = facts_.given_label(word, target_copy);
    if (!name.empty()) {
      mark_used(word, target_copy);
      line += name;
      return;
    }
    // A made label only where one is defined: a target of reached code or a table.
    const bool defined = target_copy == 0
                             ? facts_.tracer()->is_target(word)
                             : facts_.image()->is(ProgramImage::kTarget, word, target_copy);
    if (defined) {
      if (written_ != nullptr) written_->used.mark(word, target_copy);
      AddressFacts::LabelRoom room;
      line += facts_.label(word, target_copy, room);
      return;
    }
  }
  line += '$';
  append_hex(line, word, 4);
}

std::string_view ModernSource::traced_text(TracedItem item, std::uint16_t address) {
  std::string& line = converted_.after.next_room();
  const auto byte = [this, address](unsigned index) {
    return traced_slot_->byte(static_cast<std::uint16_t>(address + index));
  };
  switch (item.kind) {
    case TracedItem::Kind::kInstruction: {
      instruction_address_ = address;
      const InstructionHead head =
          write_instruction_head(item_bytes(item, address), copy_, instruction_.data());
      line.assign(instruction_.data(), head.end).append(head.name).append(head.after);
      break;
    }
    case TracedItem::Kind::kWord:
      append_word(line, address, static_cast<std::uint16_t>(byte(0) | byte(1) << 8));
      break;
    case TracedItem::Kind::kText:
    case TracedItem::Kind::kBytes: {
      std::array<char, kDataItemRoom> room;
      line.assign(room.data(), write_data_item(item, address, room.data()));
      break;
    }
  }
  if (copy_ == 0 && facts_.image()->holds_header()) {
    line += header_field_comment(*traced_slot_, address);
  }
  return line;
}

}  // namespace talvex
