#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/names/hardware_names.h"
#include "converter/program/address_facts.h"
#include "converter/program/traced_item.h"
#include "converter/text/listed_bytes.h"
#include "converter/modern/ram_sections.h"
#include "converter/names/bank_registers.h"
#include "converter/program/bank_state.h"
#include "converter/names/used_names.h"
#include "converter/names/written_names.h"
#include "converter/text/hex_digits.h"

namespace talvex {

// An output that lets the modern form write a line straight into its buffer (as
// SourceWriter::write_in_place does); any other takes every line through write_line.
template <class Out>
concept WritesInPlace = requires(Out& out, std::size_t (*write)(char*)) {
  { out.write_in_place(std::size_t{}, write) } -> std::same_as<std::size_t>;
};

// The second pass of the modern form: what each listing line becomes, written from its
// bytes, with the lines that open a section before the first line of each run. A run is
// a sequence of instruction lines each starting where the one before it ended, in one
// region and of one copy; lines of any other kind stand between them without ending it.
class ModernSource {
 public:
  // `hardware` says how the bank controller's registers are written, as the other
  // hardware registers are; `controller` is the cartridge's.
  explicit ModernSource(const AddressFacts& facts, HardwareNames hardware = kDefaultHardwareNames,
                        BankController controller = BankController::kUnknown);

  // What `listing_line` becomes, given to `out` with `write_line(first, second, third)`
  // (a line in three pieces): the lines that open a section and a label line, if any,
  // then the converted line. An instruction line of the usual kind is written in place
  // instead, where `out` allows it.
  template <class Out>
  void write(std::string_view listing_line, Out& out);

  // Room that write_usual_line needs at `out`: its lines and the blocks of fixed size
  // that it copies past their end.
  static constexpr std::size_t kUsualLineRoom = 256;

  // Writes what `listing_line` becomes, each line followed by CR LF, at `out` when it is
  // of the usual kind: an instruction line that continues the run in its region, at most
  // kUsualLineLength bytes long, and, in a placed section, with names of at most
  // kLongestUsualName bytes and one at most at its address, none inside it. Gives how many bytes
  // belong to its lines, or 0 for a line of any other kind, which then is to be given to
  // write_line; bytes up to kUsualLineRoom may have been written at `out` either way.
  std::size_t write_usual_line(std::string_view listing_line, char* out) noexcept;

  // Notes, for an output that writes each section to one of several files, what the
  // lines of each section name in the WrittenNames that `names_of(line)` gives for the
  // line that opens the section (it must outlive the writing).
  void note_names_by(std::function<WrittenNames*(std::string_view)> names_of) {
    names_of_section_ = std::move(names_of);
  }

  // The lines after the last listing line: the end of a LOAD block, the RAM sections,
  // the DEF lines. The names of copy 0 of `defined_elsewhere` (by an included file) get
  // none.
  template <class Out>
  void finish(Out& out, const std::vector<std::uint16_t>& defined_elsewhere = {});

 private:
  // Whole lines written around a converted line, and the strings that hold those made
  // for it (as many as its label lines need; kept from line to line, so that they are
  // seldom made anew).
  struct Lines {
    std::vector<std::string_view> text;
    std::deque<std::string> room;
    std::size_t rooms_used = 0;

    void clear() noexcept {
      text.clear();
      rooms_used = 0;
    }
    void add(std::string_view line) { text.push_back(line); }
    // An empty string for a line to be made and then added; those given before stay.
    std::string& next_room() {
      if (rooms_used == room.size()) room.emplace_back();
      std::string& line = room[rooms_used++];
      line.clear();
      return line;
    }
  };

  // The parts of one converted line, with the lines before it and, when its bytes run
  // past their region's end, the lines that write the rest in a run of its own.
  struct Converted {
    Lines before;
    std::string_view instruction;
    std::string_view comment_prefix;
    std::string_view comment;
    Lines after;
    // Whether no line is written for the listing line itself (its bytes were written
    // with an item of a line before it, and it has no comment).
    bool skipped = false;
  };

  static constexpr std::size_t kUsualLineLength = 120;
  static constexpr std::size_t kLongestUsualName = 48;

  // An instruction written up to its operand's given name: where that ends, the name
  // (empty where the operand is written as a made label or a number), and the text after
  // it (a view into a form's text, with zero bytes after it to copy in blocks).
  struct InstructionHead {
    char* end;
    std::string_view name;
    std::string_view after;
  };

  // What write gives `out` for a line that is not written in place. Not inline: a line
  // of the usual kind, nearly every one, then passes through write (inlined into the
  // loop over the lines) without the registers saved and restored for the rest.
  template <class Out>
  [[gnu::noinline]] void write_other(std::string_view listing_line, Out& out);
  void convert(std::string_view listing_line);
  // The copy of the next run, which starts at `start`, as the first pass found it.
  // Throws where the first pass found no such run: the listing changed between the passes.
  unsigned next_run_copy(std::uint16_t start);
  // Throws where the first pass took lines or runs that this one did not meet.
  void check_all_met() const;
  void open_run(std::uint16_t address, unsigned copy, Lines& lines);
  // Marks the label of copy `copy` of `address` used, and, where names are noted, used
  // by the section's file; `noted_label` notes a label line of the section's file.
  void mark_used(std::uint16_t address, unsigned copy) {
    used_.mark(address, copy);
    if (written_ != nullptr) [[unlikely]] written_->used.mark(address, copy);
  }
  void noted_label(std::uint16_t address, unsigned copy) {
    if (written_ != nullptr) [[unlikely]] written_->labelled.mark(address, copy);
  }
  // The label lines of copy `copy` of `address`: each of its names, or its made label.
  void add_label_lines(std::uint16_t address, unsigned copy, Lines& lines);
  // Writes the bytes of `listed` in pieces: one ends where the line's region ends after
  // its first `head` bytes, and one before each label line inside it.
  void write_split(const ListedBytes& listed, std::uint8_t head);
  void write_instruction(const ListedBytes& listed, unsigned copy);
  // write_usual_line's label line and instruction of a line of a placed section, written
  // at `at`, without the comment; gives where they end, or null for a line of another kind.
  char* write_placed_line(const ListedBytes& listed, char* at) noexcept;
  // Writes at `at` the instruction that `listed` holds, up to its operand's given name.
  InstructionHead write_instruction_head(const ListedBytes& listed, unsigned copy,
                                         char* at) noexcept;
  // The label that a branch on a line of copy `copy` names for `target`, or the memory
  // operand at `address`: written at `at` when it is made, given in `name` when it is a
  // name, which is then marked used. Give where what they write ends.
  char* write_branch_label(char* at, std::uint16_t target, unsigned copy,
                           std::string_view& name) noexcept;
  char* write_memory(char* at, std::uint16_t address, std::string_view& name) noexcept;
  // The same for a 16-bit immediate of a line of copy `copy` ("ld hl,n16").
  char* write_immediate(char* at, std::uint16_t value, unsigned copy,
                        std::string_view& name) noexcept;
  // What an operand at copy `copy` of `address` is written as, marked used: its label,
  // where it is a name; the name of the declared variable that holds it and the offset;
  // or empty, for a number.
  std::string_view named_operand(std::uint16_t address, unsigned copy) noexcept;
  // `name` as written where scope_ is the label in scope: ".local" for "Parent.local"
  // under Parent, else whole.
  [[nodiscard]] std::string_view in_scope(std::string_view name) const noexcept;
  // Notes that a branch of copy `copy` (not 0) names that copy's made label of `target`:
  // where the copy's line there is bytes, a DEF line defines it.
  void note_own_made_label(std::uint16_t target, unsigned copy);
  // " db   $XX,..." of the `count` (1 to 3) first of `bytes` (the first in the lowest 8
  // bits), written in `room`, which holds kBytesRoom bytes (all of which may be written).
  static constexpr std::size_t kBytesRoom = 17;
  static std::string_view write_bytes(std::uint32_t bytes, std::size_t count, char* room);

  // write_usual_line of an instruction line whose bytes are `listed`.
  std::size_t write_usual_line(std::string_view listing_line, const ListedBytes& listed,
                               char* out) noexcept;
  // Whether `listing_line`, an instruction line whose bytes are `listed`, continues a
  // traced run with bytes that items of lines before it wrote and no comment: it is then
  // taken, and nothing is written for it.
  bool skips_traced(const ListedBytes& listed, std::string_view listing_line) noexcept;
  // write_usual_line's traced form of a line that continues its run: its items, where
  // none has a label line, a table's word or a header field; 0 for any other.
  std::size_t write_traced_usual(const ListedBytes& listed, std::string_view listing_line,
                                 char* out) noexcept;
  // The traced form of a line of a placed run: the items of the image (TracedItem) that
  // start among its bytes, each with its label lines.
  void write_traced(const ListedBytes& listed, std::string_view listing_line);
  // The items from the one at traced_at_ up to `end`, the first of them (when `first`)
  // as the converted line, the others and their label lines after it.
  void write_traced_items(std::uint32_t end, bool& first);
  void add_traced_labels(std::uint16_t address, Lines& lines);
  // The bytes of the instruction `item` at `address` of the run's slot.
  [[nodiscard]] ListedBytes item_bytes(TracedItem item, std::uint16_t address) const noexcept;
  // Room for a data item's line: text of which every byte may be escaped, or 8 bytes.
  static constexpr std::size_t kDataItemRoom = 2 * kLongestText + 16;
  // Writes ` db ...` of the text or bytes `item` at `address` of the run's slot at `at`;
  // gives where it ends.
  char* write_data_item(TracedItem item, std::uint16_t address, char* at) const noexcept;
  // The text of `item` at `address` of the run's slot.
  std::string_view traced_text(TracedItem item, std::uint16_t address);
  // The word of a table at `address`: "dw" and the label of its target.
  void append_word(std::string& line, std::uint16_t address, std::uint16_t word);
  // Notes what the listed line `listed` leaves in a and which ROM bank it selects, for the
  // far branches of the lines after it (listed form, with a controller that switches).
  void follow_bank(const ListedBytes& listed) noexcept;
  // Forgets the bank and registers at a line of `address` that has a label.
  void forget_bank_at_label(std::uint16_t address) noexcept;
  // The copy that a branch from outside $4000-$7FFF to `target` in it names in the listed
  // form, where the controller switches banks: that of the bank just selected; -1 where
  // no bank is known, or no line of that copy starts at `target`.
  [[nodiscard]] int far_copy(std::uint16_t target) const noexcept;
  // Writes a store's address in $0000-$7FFF: a bank register's name, else a number.
  char* write_store(char* at, std::uint16_t address, std::string_view& name) noexcept;

  const AddressFacts& facts_;
  HardwareNames hardware_;
  BankController controller_;
  // The bank registers used, for their DEF lines: by their index in kBankRegisters.
  std::array<bool, kBankRegisters.size()> used_registers_{};
  // In a run of the traced form: its slot of the image, and where its items so far end.
  const ProgramImage::Slot* traced_slot_ = nullptr;
  std::uint32_t traced_at_ = 0;
  // In the listed form, with a controller that switches banks or one not known: the
  // registers and the ROM bank that the lines of the run so far leave (-1: not known;
  // kFirstCopy: none selected, with the controller not known, where a branch names the
  // first copy as without a controller).
  static constexpr int kFirstCopy = -2;
  [[nodiscard]] int first_listed_bank() const noexcept {
    return controller_ == BankController::kUnknown ? kFirstCopy : -1;
  }
  bool follows_banks_ = false;
  PathRegisters listed_registers_;
  int listed_bank_ = -1;
  // The address of the instruction being written, for the tracer's banks.
  std::uint16_t instruction_address_ = 0;
  RamExtents extents_;
  // A name and offset written last ("wTable+$01"), in room made once.
  static constexpr std::size_t kOffsetNameRoom = 256;
  std::string offset_name_;
  // The label that the assembler takes a local label (".local") to be of: the last label
  // line without a dot of the section; empty where it is made from its address or none
  // stands (a section starts with none).
  std::string_view scope_;
  std::size_t lines_seen_ = 0;
  // The run being written: where its lines so far end, and its copy; the runs of the
  // first pass, read in turn.
  RunEnd run_end_;
  RunList::Reader runs_;
  unsigned copy_ = 0;
  Region region_ = Region::kNone;
  bool placed_ = false;
  bool in_load_ = false;
  // Whether every label line is made from its address, and so is every operand whose
  // address has no name: no names are given, or the hardware registers' alone.
  bool made_labels_only_ = false;
  // The lowest address that has a name; $10000 when none has.
  std::uint32_t first_named_ = 0x10000;
  UsedNames used_;
  // Where the names of the section's lines are noted (none: not noted).
  std::function<WrittenNames*(std::string_view)> names_of_section_;
  WrittenNames* written_ = nullptr;
  // What follows the address in a label made for the run's copy: the copy's suffix, if
  // any, of `suffix_size_` bytes, then ":" and CR LF.
  std::array<char, 16> label_end_{};
  std::size_t suffix_size_ = 0;

  Converted converted_;
  // The instruction is written here; one that holds a name too long for it, in the
  // string instead.
  static constexpr std::size_t kInstructionRoom = 128;
  std::array<char, kInstructionRoom> instruction_;
  std::string long_instruction_;
  // The pieces of a split line after its first, by the index of their first byte:
  // " db   $XX,$YY".
  std::array<std::array<char, kBytesRoom>, 3> pieces_;
};

template <class Out>
inline void ModernSource::write(std::string_view listing_line, Out& out) {
  ++lines_seen_;
  // Read once for both looks below.
  ListedBytes listed;
  const bool instruction = read_listed_bytes(listing_line, listed);
  if (traced_slot_ != nullptr && instruction && skips_traced(listed, listing_line)) return;
  if constexpr (WritesInPlace<Out>) {
    if (instruction) {
      const std::size_t written =
          out.write_in_place(kUsualLineRoom, [this, listing_line, &listed](char* at) {
            return write_usual_line(listing_line, listed, at);
          });
      if (written != 0) return;
    }
  }
  write_other(listing_line, out);
}

template <class Out>
void ModernSource::write_other(std::string_view listing_line, Out& out) {
  convert(listing_line);
  for (const std::string_view line : converted_.before.text) out.write_line(line);
  if (!converted_.skipped) {
    out.write_line(converted_.instruction, converted_.comment_prefix, converted_.comment);
  }
  for (const std::string_view line : converted_.after.text) out.write_line(line);
}

template <class Out>
void ModernSource::finish(Out& out, const std::vector<std::uint16_t>& defined_elsewhere) {
  check_all_met();
  if (in_load_) out.write_line("ENDL");
  in_load_ = false;
  for (const std::string& line : ram_section_lines(facts_)) out.write_line(line);
  for (const std::uint16_t address : defined_elsewhere) used_.forget(address);
  for (std::size_t index = 0; index < kBankRegisters.size(); ++index) {
    const BankRegister& reg = kBankRegisters[index];
    if (!used_registers_[index] || (hardware_ == HardwareNames::kInclude && reg.include)) continue;
    std::string line = "DEF ";
    line += reg.name;
    line += " EQU $";
    std::array<char, 4> digits;
    write_hex(digits.data(), reg.start, 4);
    line.append(digits.data(), digits.size());
    out.write_line(line);
  }
  facts_.for_each_definition(used_, [&out](std::string_view line) { out.write_line(line); });
}

}  // namespace talvex
