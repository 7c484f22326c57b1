#include "converter/modern/modern_source.h"

#include <cstring>
#include <optional>
#include <span>

#include "converter/text/byte_lanes.h"
#include "converter/text/hex_digits.h"
#include "converter/modern/instruction_forms.h"
#include "converter/text/listing_columns.h"
#include "converter/modern/made_label.h"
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

ModernSource::ModernSource(const AddressFacts& facts)
    : facts_(facts), extents_(facts), runs_(facts.runs()) {
  offset_name_.reserve(kOffsetNameRoom);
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
  const unsigned copy = copy_;
  const std::uint8_t head = bytes_in_region(listed);
  run_end_.lines_end = std::uint32_t{listed.address} + listed.count;
  if (placed_ && facts_.is_labelled(listed.address, copy)) {
    add_label_lines(listed.address, copy, converted_.before);
  }
  if (head < listed.count || (placed_ && facts_.has_label_inside(listed, copy))) {
    write_split(listed, head);
  } else if (placed_) {
    write_instruction(listed, copy);
  } else {
    converted_.instruction = write_bytes(listed.bytes, listed.count, instruction_.data());
  }
  const Comment comment = comment_of(listing_line);
  converted_.comment_prefix = comment.prefix;
  converted_.comment = comment.text;
}

void ModernSource::add_label_lines(std::uint16_t address, unsigned copy, Lines& lines) {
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
}

std::string_view ModernSource::write_bytes(std::uint32_t bytes, std::size_t count, char* room) {
  char* at = write_piece(room, " db   $");
  at = write_byte(at, bytes & 0xFF);
  for (std::size_t i = 1; i < count; ++i) {
    *at++ = ',';
    *at++ = '$';
    at = write_byte(at, bytes >> (8 * i) & 0xFF);
  }
  return {room, static_cast<std::size_t>(at - room)};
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
}

[[gnu::always_inline]] inline char* ModernSource::write_branch_label(
    char* at, std::uint16_t target, unsigned copy, std::string_view& name) noexcept {
  const unsigned target_copy = facts_.branch_copy(target, copy);
  name = facts_.given_label(target, target_copy);
  if (name.empty()) {
    if (target_copy != 0) {
      note_own_made_label(target, target_copy);
    } else {
      used_.mark(target, 0);
    }
    return write_made_label(at, target, target_copy);
  }
  used_.mark(target, target_copy);
  return at;
}

std::string_view ModernSource::named_operand(std::uint16_t address, unsigned copy) noexcept {
  std::string_view name = facts_.given_label(address, copy);
  if (!name.empty()) {
    used_.mark(address, copy);
    return name;
  }
  // Inside a declared variable: its name and the offset ("wTable+$01").
  const std::optional<std::uint16_t> variable = extents_.variable_at(address);
  if (!variable) return {};
  name = facts_.given_memory_name(*variable);
  // Made in the room kept for it, never grown here: a longer name leaves the number.
  if (name.size() + 6 > offset_name_.capacity()) return {};
  used_.mark(*variable, 0);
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
  if (const AlikeOperand alike = kAlikeOperands[kind]; made_labels_only_ && alike.alike) {
    const std::array<unsigned, 4> values = {
        word, byte << 8, relative_target(listed.address, listed.byte(1)), 0xFF00 | byte};
    const unsigned value = values[alike.value];
    // An address from the first with a name on (where no address of a section has a
    // name, $FF00 with the hardware registers': a few lines in a hundred) is written by
    // the general path below, which names it if it has a name. A comparison, not a look
    // at the names, keeps the other lines as quick as where no names are given.
    if (!(alike.names & (value >= first_named_))) {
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
      used_.mark_first_if(static_cast<std::uint16_t>(value), branch & (!own_copy | (copy == 0)));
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
      at = write_memory(at, static_cast<std::uint16_t>(word), name);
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
  if (made_labels_only_) {
    // About one line in eight has a label line, unpredictably: it is written on every
    // line and kept on those.
    *at = 'L';
    write_hex(at + 1, listed.address, 4);
    std::memcpy(at + 5, label_end_.data(), label_end_.size());
    at += (5 + suffix_size_ + 3) * facts_.is_target(listed.address);
  } else {
    // A line with a label line inside, or with several names, is left to the general path.
    if (facts_.has_label_inside(listed, copy_)) return nullptr;
    if (facts_.is_labelled(listed.address, copy_)) {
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
  if (listing_line.size() > kUsualLineLength || !read_listed_bytes(listing_line, listed) ||
      !run_end_.continued_by(listed.address)) {
    return 0;
  }
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  if (run_end_.crossed_by(end)) return 0;
  char* at = out;
  if (!placed_) {
    // A copy with no section at its address (ROM0 listed again, a bank past the last)
    // is its bytes alone: half of the lines of a long made-up listing.
    at += write_bytes(listed.bytes, listed.count, at).size();
  } else {
    at = write_placed_line(listed, at);
    if (at == nullptr) return 0;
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

}  // namespace talvex
