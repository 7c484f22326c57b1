#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/names/address_names.h"
#include "converter/program/address_bits.h"
#include "converter/program/address_pages.h"
#include "converter/program/cartridge_header.h"
#include "converter/program/code_tracer.h"
#include "converter/program/program_image.h"
#include "converter/modern/instruction_forms.h"
#include "converter/text/listed_bytes.h"
#include "converter/program/memory_map.h"
#include "converter/program/paged_address_bits.h"
#include "converter/names/ram_names.h"
#include "converter/program/rom_banks.h"
#include "converter/program/run_list.h"
#include "converter/names/used_names.h"

namespace talvex {

// How many of the line's bytes lie in the region of its address. A line whose bytes run
// past its region's end is split there: no section can hold both parts. Bytes past $FFFF
// stay with the line, as no region follows it.
[[nodiscard]] constexpr std::uint8_t bytes_in_region(const ListedBytes& listed) noexcept {
  const std::uint32_t end = region_end(listed.address);
  if (end == 0x10000 || listed.address + std::uint32_t{listed.count} <= end) return listed.count;
  return static_cast<std::uint8_t>(end - listed.address);
}

// Where the run being read ends, for both passes: a run is a sequence of instruction
// lines each starting where the one before it ended, in one region, up to $FFFF. Its
// region's end is kept, so that a line needs two comparisons to know that it continues
// the run and one more to know that it stays in its region.
struct RunEnd {
  // Where its lines so far end, and the end of its region; 0 for both when no run is read.
  std::uint32_t lines_end = 0;
  std::uint32_t region_end = 0;

  [[nodiscard]] bool continued_by(std::uint16_t address) const noexcept {
    return address == lines_end && address < region_end;
  }
  // Whether a line of the run that ends at `end` runs past its region's end: no section
  // can hold both parts. Bytes past $FFFF stay with the line, as no region follows it.
  [[nodiscard]] bool crossed_by(std::uint32_t end) const noexcept {
    return end > region_end && region_end != 0x10000;
  }
  void start(std::uint16_t address) noexcept { region_end = talvex::region_end(address); }
  void clear() noexcept { lines_end = region_end = 0; }
};

// What the modern form knows after its first pass over a listing: the copy of each run
// (a listing may show an address more than once: two banks dumped at $4000, a range
// dumped twice; the copy of a run is the first whose earlier runs cover none of its
// bytes), which copies' lines start at each address, whether a branch reaches it, and,
// from the names given, what each copy of it is called. Tables of the addresses that the
// listing touches (AddressPages), one bit an address for targets and names, and the
// runs (RunList). Copies are not limited: the first 32 are bits of a word an address; a
// run that every one of those covers somewhere takes the copy after the highest of the
// later ones that covers any of its bytes, and each such copy that has a bank keeps a
// bit an address for its line starts. A copy without a bank has no section at an
// address, so no branch or name of it is written and its line starts are never asked:
// a trace that lists one address a million times keeps nothing a copy.
class AddressFacts {
 public:
  // `names` may be null (no names given); it must outlive this object. `banks` are the
  // ROM banks of the copies of code at $4000-$7FFF. `ram_names`, null or every name in
  // RAM with its bank (those of `names` among them, as read_symbol_names gives both), are
  // declared in RAM sections (ram_section_lines); it must outlive this object.
  AddressFacts(const AddressNames* names, RomBanks banks, const RamNames* ram_names = nullptr);

  // Takes the next listing line of the first pass; gives whether it is an instruction
  // line. Inline: every line of a listing passes through here.
  bool take(std::string_view listing_line);
  // Ends the first pass. Throws Error where a program without banks has no room in ROM
  // for the sections without an address, so that no source that links can be written.
  void finish();

  // Keeps the program's bytes while the first pass reads them, for trace.
  void keep_image() { image_ = std::make_unique<ProgramImage>(); }
  // Tells the first pass that trace will run: the targets are then what reached code
  // branches to, so the listing's branches are not collected.
  void will_trace() noexcept { collects_branches_ = false; }
  // Whether the listing holds a whole program: a line of copy 0 at $0100.
  [[nodiscard]] bool holds_whole_program() const noexcept { return has_line(kEntryAddress, 0); }
  // After finish, with the image kept: tells code from data (CodeTracer) with the bank
  // controller `controller`; the lines of the placed runs then start where the items of
  // the traced form do, and a target is what reached code branches to.
  // `marks`, null or the symbol file's block marks, win over the tracing (CodeTracer).
  void trace(BankController controller, const BlockMarks* marks = nullptr);
  // The tracer, once trace has run; null in the listed form.
  [[nodiscard]] const CodeTracer* tracer() const noexcept { return tracer_.get(); }
  [[nodiscard]] const ProgramImage* image() const noexcept { return image_.get(); }
  // The cartridge type byte at $0147 as the first listed line there shows it; -1 when none.
  [[nodiscard]] int listed_cartridge_type() const noexcept { return cartridge_type_; }

  // The section type of the sections without an address: the ROM that holds the bytes of
  // copies with no place of their own and LOADs the code listed in RAM. ROM0 while bank
  // 0 has room for all of them beside the code listed there, else any ROMX bank.
  [[nodiscard]] std::string_view floating_rom() const noexcept {
    return floating_in_rom0_ ? "ROM0" : "ROMX";
  }

  // Every run, where it starts and its copy, in the listing's order.
  [[nodiscard]] const RunList& runs() const noexcept { return runs_; }
  // How many lines the first pass took.
  [[nodiscard]] std::size_t lines() const noexcept { return lines_; }

  // Whether a line of copy `copy` starts at `address`, or a label line stands there inside
  // a line of a placed run (a name inside a listed instruction, mark_names_inside).
  // Always inline: the second pass asks it on every line that branches, where a call
  // cost more than the look itself.
  [[nodiscard, gnu::always_inline]] bool has_line(std::uint16_t address,
                                                  unsigned copy) const noexcept {
    if (copy >= kWordCopies) return has_later_line(address, copy);
    return (starts_.get(address) >> copy & 1U) != 0;
  }
  // Whether a label line of copy `copy` stands inside the line of `listed`, whose bytes
  // are then written around it. Addresses past $FFFF are none of the line's.
  [[nodiscard]] bool has_label_inside(const ListedBytes& listed, unsigned copy) const noexcept {
    // Nearly always no name of any copy is inside: the bits of the line's second and third
    // addresses in named_ say so, read without a branch on the line's length (as varied
    // as its instructions). Past $FFFF they read $0000's, and the look below says no.
    const std::uint32_t second = listed.address + 1U;
    const std::size_t word = second >> 6 & (kWords - 1);
    const unsigned shift = second & 63;
    const std::uint64_t bits = named_[word] >> shift | (named_[(word + 1) & (kWords - 1)] << 1)
                                                           << (63 - shift);
    if ((bits & ((std::uint64_t{1} << (listed.count - 1U)) - 1)) == 0) return false;
    return names_inside(listed, copy);
  }
  [[nodiscard]] bool is_target(std::uint16_t address) const noexcept {
    return (targets_[address >> 6] >> (address & 63) & 1) != 0;
  }
  [[nodiscard]] const RomBanks& banks() const noexcept { return banks_; }
  [[nodiscard]] const RamNames* ram_names() const noexcept { return ram_names_; }
  [[nodiscard]] const AddressNames* names() const noexcept { return names_; }

  // Whether a line of copy 0 covers `address`: in RAM, the range of a LOAD block, which
  // no RAM section may overlap.
  [[nodiscard]] bool is_listed(std::uint16_t address) const noexcept {
    return (covers_.get(address) & 1U) != 0;
  }
  // Whether the names of `address` are declared in a RAM section: it is in RAM, the RAM
  // names are given, and no LOAD block holds it (there, its line's label stands).
  [[nodiscard]] bool is_declared(std::uint16_t address) const noexcept {
    return ram_names_ != nullptr && memory_range(address).is_ram() && !is_listed(address);
  }
  // Whether a name is given to an address that a section can hold: none is when the
  // names are the hardware registers' alone, and then every label line is made from its
  // address.
  [[nodiscard]] bool names_section_addresses() const noexcept { return names_section_addresses_; }
  // The lowest address that has a name; $10000 when none has.
  [[nodiscard]] std::uint32_t first_named() const noexcept { return first_named_; }

  // Whether copy `copy` of code at `address` has a section at its address.
  [[nodiscard]] bool is_placed(std::uint16_t address, unsigned copy) const noexcept;
  // Whether the line of copy `copy` at `address` gets a label line, where it is placed.
  [[nodiscard]] bool is_labelled(std::uint16_t address, unsigned copy) const noexcept {
    return is_target(address) || !name_of(address, copy).empty();
  }

  // Room for a label made of an address: "L", four digits, "_" and a copy.
  using LabelRoom = std::array<char, 16>;

  // The name that copy `copy` of `address` is called by; empty when its label is made
  // from the address (write_made_label).
  [[nodiscard]] std::string_view given_label(std::uint16_t address, unsigned copy) const noexcept {
    const std::string_view name = name_of(address, copy);
    return !name.empty() && uses_name(address, copy, name) ? name : std::string_view{};
  }
  // Every name that copy `copy` of `address` stands as in label lines, in the symbol
  // file's order, the one that given_label gives among them; none when its label is made.
  [[nodiscard]] std::span<const std::string> given_labels(std::uint16_t address,
                                                          unsigned copy) const noexcept {
    const std::string_view name = name_of(address, copy);
    return !name.empty() && uses_name(address, copy, name) ? names_->names_of(address, copy)
                                                           : std::span<const std::string>{};
  }
  // The copy whose label a branch on a line of copy `copy` names for `target`.
  [[nodiscard]] unsigned branch_copy(std::uint16_t target, unsigned copy) const noexcept {
    return has_line(target, copy) ? copy : 0;
  }
  // The name that a memory operand at `address` is written as; empty when it is written
  // as a number.
  [[nodiscard]] std::string_view given_memory_name(std::uint16_t address) const noexcept {
    return given_label(address, 0);
  }

  // The label of copy `copy` of `address`: its name, or one made in `room`.
  [[nodiscard]] std::string_view label(std::uint16_t address, unsigned copy,
                                       LabelRoom& room) const noexcept;

  // The DEF lines that end the source, in ascending order of address and copy: for each
  // label that no line defines, a made one that a branch may name, or a name in `used`.
  template <class Visit>
  void for_each_definition(const UsedNames& used, Visit&& visit) const;

 private:
  // Whether any copy of `address` has a name.
  [[nodiscard]] bool is_named(std::uint16_t address) const noexcept {
    return (named_[address >> 6] >> (address & 63) & 1) != 0;
  }
  // The name given to copy `copy` of `address`: only copies of $4000-$7FFF, each a ROM
  // bank of its own, have names of their own.
  [[nodiscard]] std::string_view name_of(std::uint16_t address, unsigned copy) const noexcept {
    if (names_ == nullptr || !is_named(address) ||
        (copy != 0 && region_of(address) != Region::kRomx)) {
      return {};
    }
    return names_->name_of(address, copy);
  }
  // Whether copy `copy` of `address`, whose name is `name` (name_of), is called by it,
  // not "L" and its digits.
  [[nodiscard]] bool uses_name(std::uint16_t address, unsigned copy,
                               std::string_view name) const noexcept;
  void close_run();
  // Whether a label line of copy `copy` stands inside the line of `listed`, looked up.
  [[nodiscard]] bool names_inside(const ListedBytes& listed, unsigned copy) const noexcept;
  // Gives each address of the run being closed, of copy `copy`, that is named inside one
  // of its lines a line start, where that run has a section at its address.
  void mark_names_inside(std::uint32_t end, unsigned copy);
  void mark_line(std::uint16_t address, unsigned copy);
  // Grows run_starts_, up to 65,536 lines; false when it holds that many.
  bool more_run_starts();
  // Closes the run being read, if any, and starts one at `address`.
  void start_run(std::uint16_t address);
  // Ends the run being read at its region's end, where the line read last runs past it,
  // and starts a run of the rest of the line's bytes, up to `end`.
  void split_run(std::uint32_t end);
  // The DEF lines of `address`, a target or a named address, in the order of its copies.
  // `later_copies` holds, ascending, every copy past the first kWordCopies with a line
  // at `address` (and may hold others).
  template <class Visit>
  void visit_definitions(std::uint16_t address, const UsedNames& used,
                         std::span<const unsigned> later_copies, std::string& line,
                         Visit& visit) const;
  // Whether the label of copy `copy` of `address`, where no line defines it, needs a DEF
  // line: a made label where a branch reaches it, a given name where an operand names it
  // and no RAM section declares it.
  [[nodiscard]] bool needs_definition(std::uint16_t address, unsigned copy,
                                      const UsedNames& used) const noexcept {
    // A made label, only where a branch written as an instruction named it: a target
    // reached only by bytes written as "db", or by later copies' branches that name
    // their own copy's label, would be a DEF line that nothing uses (a full dump's copies
    // past the last bank are bytes and name nothing). A name declared in a RAM section is
    // defined there.
    if (given_label(address, copy).empty()) return used.contains(address, copy);
    return used.contains(address, copy) && !is_declared(address);
  }
  // The DEF line of copy `copy` of `address`.
  void append_definition(std::string& line, std::uint16_t address, unsigned copy) const;

  // The copies kept as bits of a word an address.
  static constexpr unsigned kWordCopies = 32;
  [[nodiscard]] bool has_later_line(std::uint16_t address, unsigned copy) const noexcept {
    const std::size_t later = copy - kWordCopies;
    return later < later_starts_.size() && later_starts_[later].get(address);
  }
  // The copy of a run that each of the first kWordCopies covers somewhere.
  [[nodiscard]] unsigned later_copy(std::uint32_t end);

  // Gives the lines of copy `copy` in `slot` (from `first` on) the starts of the traced
  // items.
  void mark_item_starts(const ProgramImage::Slot& slot, std::uint16_t first, unsigned copy);

  const AddressNames* names_;
  RomBanks banks_;
  std::unique_ptr<ProgramImage> image_;
  std::unique_ptr<CodeTracer> tracer_;
  int cartridge_type_ = -1;
  const RamNames* ram_names_;
  // The bytes of the sections without an address, the size of each where they must all
  // go into bank 0 (while they could fit there; a section is at most a region), and
  // where they go.
  std::size_t floating_bytes_ = 0;
  std::vector<std::uint16_t> floating_sizes_;
  bool floating_in_rom0_ = true;
  // For copies past the first kWordCopies: the highest that covers each address (0 for
  // none), and the line starts of each one that has a bank. The highest of each page of
  // 256 addresses is kept too, and where a run covered the page whole it is the value of
  // every address of the page (which highest_later_ then does not hold).
  AddressPages<std::uint32_t> highest_later_;
  std::array<std::uint32_t, 256> later_page_highest_{};
  std::array<bool, 256> later_uniform_{};
  std::vector<PagedAddressBits> later_starts_;
  // The first kWordCopies copies that have a section at an address in ROMX: a bit each.
  std::uint32_t romx_placed_ = 0;
  // For each address, the copies whose runs cover it and those whose lines start there.
  AddressPages<std::uint32_t> covers_;
  AddressPages<std::uint32_t> starts_;
  // The run being read: its first address, where it ends, and where its lines start (a
  // run covers each address at most once, so at most 65,536 of them).
  std::uint32_t run_start_ = 0;
  RunEnd run_end_;
  std::vector<std::uint16_t> run_starts_;
  std::size_t run_lines_ = 0;
  RunList runs_;
  std::size_t lines_ = 0;
  // One bit an address (8 KB each): whether a branch reaches it; whether any copy of it
  // has a name. The DEF lines are found from them a word of 64 addresses at a time.
  static constexpr std::size_t kWords = (std::size_t{1} << 16) / 64;
  AddressBits targets_{};
  bool collects_branches_ = true;
  AddressBits named_{};
  // The named addresses of each copy, ascending, for the names inside lines.
  std::vector<std::vector<std::uint16_t>> named_by_copy_;
  bool names_section_addresses_ = false;
  std::uint32_t first_named_ = 0x10000;
};

inline bool AddressFacts::take(std::string_view listing_line) {
  ++lines_;
  ListedBytes listed;
  if (!read_listed_bytes(listing_line, listed)) return false;
  if (!run_end_.continued_by(listed.address)) start_run(listed.address);
  if (image_) image_->stage(listed);
  if (static_cast<std::uint16_t>(kCartridgeTypeAddress - listed.address) < listed.count &&
      cartridge_type_ < 0) [[unlikely]] {
    cartridge_type_ = listed.byte(kCartridgeTypeAddress - listed.address);
  }
  // A line past the run's last address would wrap; its start is no new address.
  if (run_lines_ < run_starts_.size() || more_run_starts()) {
    run_starts_[run_lines_++] = listed.address;
  }
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  if (run_end_.crossed_by(end)) {
    split_run(end);
    return true;
  }
  run_end_.lines_end = end;
  if (!collects_branches_) return true;
  // About one line in six branches, unpredictably: the target's bit is or-ed in on every
  // line, as 0 where the line does not branch (or is written as bytes, having too few
  // or too many of them), with no branch of its own.
  const InstructionForm& form = instruction_form(listed.byte(0));
  const bool relative = form.operand == OperandBytes::kRelative;
  const bool branches =
      (form.length == listed.count) & (relative | (form.operand == OperandBytes::kTarget));
  const auto target = relative ? relative_target(listed.address, listed.byte(1))
                               : static_cast<std::uint16_t>(listed.bytes >> 8);
  targets_[target >> 6] |= std::uint64_t{branches} << (target & 63);
  return true;
}

template <class Visit>
void AddressFacts::for_each_definition(const UsedNames& used, Visit&& visit) const {
  std::string line;
  // The copies past the first kWordCopies with a line start among a word's addresses:
  // found once a word, so that an address is not asked about every later copy (a full
  // dump of 10 million lines has hundreds).
  std::vector<unsigned> later_copies;
  // A copy's line in ROMX that has a section at its address carries its label: those
  // copies are left out of the look where a word's addresses are in ROMX.
  std::vector<bool> later_placed(later_starts_.size());
  for (std::size_t later = 0; later < later_starts_.size(); ++later) {
    later_placed[later] =
        banks_.bank_of_copy(static_cast<unsigned>(kWordCopies + later)).has_value();
  }
  constexpr std::size_t kRomxWords[] = {memory_region(Region::kRomx).start / 64,
                                        memory_region(Region::kRomx).end / 64};
  // Every address that gets a DEF line is a target or has a name (of any copy): those
  // alone are visited, in ascending order.
  for (std::size_t word = 0; word < kWords; ++word) {
    const std::uint64_t visited = targets_[word] | named_[word];
    if (visited == 0) continue;
    later_copies.clear();
    const bool romx = word >= kRomxWords[0] && word < kRomxWords[1];
    for (std::size_t later = 0; later < later_starts_.size(); ++later) {
      if ((later_starts_[later].word(word) & visited) != 0 && !(romx && later_placed[later])) {
        later_copies.push_back(static_cast<unsigned>(kWordCopies + later));
      }
    }
    for (std::uint64_t bits = visited; bits != 0; bits &= bits - 1) {
      const auto address =
          static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      visit_definitions(address, used, later_copies, line, visit);
    }
  }
}

template <class Visit>
void AddressFacts::visit_definitions(std::uint16_t address, const UsedNames& used,
                                     std::span<const unsigned> later_copies, std::string& line,
                                     Visit& visit) const {
  const std::uint32_t starts = starts_.get(address);
  // Copy 0's label is what a branch names where its own copy has no line, and what a
  // memory operand names: where no line of copy 0 carries it, a DEF must, even when
  // lines of later copies start here.
  if ((starts & 1U) == 0 && needs_definition(address, 0, used)) {
    line.clear();
    append_definition(line, address, 0);
    visit(std::string_view(line));
  }
  const auto define = [&](unsigned copy) {
    // needs_definition first: it is the cheaper, and in a full dump nearly always false.
    if (!needs_definition(address, copy, used) || is_placed(address, copy)) return;
    line.clear();
    append_definition(line, address, copy);
    visit(std::string_view(line));
  };
  // The copies with a section at this address are left out: their lines carry labels.
  const Region region = region_of(address);
  const std::uint32_t placed =
      region == Region::kRomx ? romx_placed_ : (region == Region::kNone ? 0U : 1U);
  for (std::uint32_t copies = starts & ~placed; copies != 0; copies &= copies - 1) {
    define(static_cast<unsigned>(std::countr_zero(copies)));
  }
  for (const unsigned copy : later_copies) {
    if (has_later_line(address, copy)) define(copy);
  }
}

}  // namespace talvex
