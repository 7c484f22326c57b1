#include "converter/program/address_facts.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

#include "converter/text/hex_digits.h"
#include "converter/modern/instruction_forms.h"
#include "converter/modern/made_label.h"
#include "converter/program/floating_placement.h"
#include "errors/error.h"
#include "errors/messages.h"
#include "converter/program/traced_item.h"

namespace talvex {

AddressFacts::AddressFacts(const AddressNames* names, RomBanks banks, const RamNames* ram_names)
    : names_(names != nullptr && !names->empty() ? names : nullptr),
      banks_(std::move(banks)),
      ram_names_(ram_names != nullptr && !ram_names->empty() ? ram_names : nullptr) {
  for (unsigned copy = 0; copy < kWordCopies; ++copy) {
    if (banks_.bank_of_copy(copy).has_value()) romx_placed_ |= 1U << copy;
  }
  if (names_ == nullptr) return;
  // Every copy's names: a later copy's DEF line is found at its address too.
  names_->for_each_address([this](std::uint16_t address) {
    named_[address >> 6] |= std::uint64_t{1} << (address & 63);
    names_section_addresses_ = names_section_addresses_ || region_of(address) != Region::kNone;
    first_named_ = std::min<std::uint32_t>(first_named_, address);
  });
  names_->for_each_place([this](std::uint16_t address, unsigned copy) {
    if (name_of(address, copy).empty()) return;
    if (named_by_copy_.size() <= copy) named_by_copy_.resize(copy + 1);
    named_by_copy_[copy].push_back(address);
  });
  for (std::vector<std::uint16_t>& named : named_by_copy_) std::sort(named.begin(), named.end());
}

void AddressFacts::start_run(std::uint16_t address) {
  close_run();
  run_start_ = address;
  run_end_.start(address);
}

void AddressFacts::split_run(std::uint32_t end) {
  // The bytes past the region's end start a run of their own, with no line starting
  // at its first address; the line is written as bytes, so it branches nowhere.
  const std::uint32_t rest = run_end_.region_end;
  run_end_.lines_end = rest;
  start_run(static_cast<std::uint16_t>(rest));
  run_end_.lines_end = end;
}

void AddressFacts::close_run() {
  if (run_end_.lines_end == 0) return;
  const std::uint32_t end = run_end_.lines_end < 0x10000 ? run_end_.lines_end : 0x10000;
  // Page by page: a run covers as many addresses as its lines' bytes.
  std::uint32_t taken = 0;
  for (std::uint32_t a = run_start_; a < end;) {
    const std::uint32_t page_end = std::min(end, (a | 0xFF) + 1);
    const std::uint32_t* covered = covers_.page(a >> 8) - (a & ~0xFFU);
    for (; a < page_end; ++a) taken |= covered[a];
  }
  const auto word_copy = static_cast<unsigned>(std::countr_one(taken));
  const unsigned copy = word_copy < kWordCopies ? word_copy : later_copy(end);
  if (copy < kWordCopies) {
    const std::uint32_t bit = 1U << copy;
    for (std::uint32_t a = run_start_; a < end;) {
      const std::uint32_t page_end = std::min(end, (a | 0xFF) + 1);
      std::uint32_t* covered = covers_.made_page(a >> 8) - (a & ~0xFFU);
      for (; a < page_end; ++a) covered[a] |= bit;
    }
    // The lines of a run start at ascending addresses, so most share the page before.
    std::size_t page = std::size_t{1} << 8;
    std::uint32_t* starts = nullptr;
    for (std::size_t line = 0; line < run_lines_; ++line) {
      const std::uint16_t address = run_starts_[line];
      if (address >> 8 != page) {
        page = address >> 8;
        starts = starts_.made_page(page);
      }
      starts[address & 0xFF] |= bit;
    }
  } else if (copy - kWordCopies < later_starts_.size()) {
    PagedAddressBits& starts = later_starts_[copy - kWordCopies];
    for (std::size_t line = 0; line < run_lines_; ++line) starts.set(run_starts_[line]);
  }
  mark_names_inside(end, copy);
  if (image_ && is_placed(static_cast<std::uint16_t>(run_start_), copy)) {
    image_->close_run(run_start_, end, copy);
  }
  const Region region = region_of(static_cast<std::uint16_t>(run_start_));
  if (!is_placed(static_cast<std::uint16_t>(run_start_), copy) ||
      (region != Region::kRom0 && region != Region::kRomx)) {
    floating_bytes_ += end - run_start_;
    // Where they must all go into bank 0: sizes beyond all of it could never be placed,
    // and are not kept.
    if (banks_.without_banks() && floating_bytes_ <= memory_region(Region::kRomx).end) {
      floating_sizes_.push_back(static_cast<std::uint16_t>(end - run_start_));
    }
  }
  run_lines_ = 0;
  runs_.add(static_cast<std::uint16_t>(run_start_), copy);
  run_end_.clear();
}

void AddressFacts::mark_names_inside(std::uint32_t end, unsigned copy) {
  // A name inside a listed instruction (data that the debugger decoded as code) stands
  // at its address as a label line, with the line's bytes written around it. Marked as
  // a line start of its copy, it is found as a line's label is: by branches of that copy,
  // by the DEF lines, which it needs none of, and by the second pass, which splits the
  // line there. Only a run with a section at its address can hold a label of its own;
  // the lines of this run are the only ones of this copy that cover these addresses.
  if (copy >= named_by_copy_.size() || !is_placed(static_cast<std::uint16_t>(run_start_), copy)) {
    return;
  }
  const std::vector<std::uint16_t>& named = named_by_copy_[copy];
  for (auto at = std::lower_bound(named.begin(), named.end(), run_start_);
       at != named.end() && *at < end; ++at) {
    if (!has_line(*at, copy)) mark_line(*at, copy);
  }
}

bool AddressFacts::names_inside(const ListedBytes& listed, unsigned copy) const noexcept {
  const std::uint32_t end = std::min<std::uint32_t>(listed.address + listed.count, 0x10000);
  for (std::uint32_t inside = listed.address + 1U; inside < end; ++inside) {
    if (has_line(static_cast<std::uint16_t>(inside), copy)) return true;
  }
  return false;
}

void AddressFacts::mark_line(std::uint16_t address, unsigned copy) {
  if (copy < kWordCopies) {
    starts_.made_page(address >> 8)[address & 0xFF] |= 1U << copy;
  } else if (copy - kWordCopies < later_starts_.size()) {
    later_starts_[copy - kWordCopies].set(address);
  }
}

void AddressFacts::finish() {
  close_run();
  // rgblink places a floating section in one free stretch: all of them fit in bank 0
  // when its longest stretch not listed holds them all. A program without banks has all
  // of $0000-$7FFF as its bank 0, and no ROMX to go to.
  const bool without_banks = banks_.without_banks();
  const std::uint32_t bank_0_end =
      memory_region(without_banks ? Region::kRomx : Region::kRom0).end;
  std::vector<std::uint32_t> free;
  std::uint32_t stretch = 0;
  for (std::uint32_t a = 0; a <= bank_0_end; ++a) {
    if (a < bank_0_end && (covers_.get(static_cast<std::uint16_t>(a)) & 1U) == 0) {
      ++stretch;
    } else if (stretch != 0) {
      free.push_back(stretch);
      stretch = 0;
    }
  }
  const std::uint32_t longest = free.empty() ? 0 : *std::max_element(free.begin(), free.end());
  floating_in_rom0_ = floating_bytes_ <= longest || without_banks;
  // Where they must go into bank 0 and do not all fit in one stretch, rgblink may still
  // place them, largest first, across the stretches; where it cannot, no source that
  // links can be written.
  if (without_banks && floating_bytes_ > longest &&
      (floating_bytes_ > bank_0_end || !can_place_floating(floating_sizes_, free))) {
    throw Error(no_room_in_rom_message(floating_bytes_, longest));
  }
}

void AddressFacts::trace(BankController controller, const BlockMarks* marks) {
  if (!image_) return;
  // Names are labels, and every name stands at its address.
  for (std::size_t copy = 0; copy < named_by_copy_.size(); ++copy) {
    for (const std::uint16_t address : named_by_copy_[copy]) {
      if (ProgramImage::Slot* slot = image_->slot(address, static_cast<unsigned>(copy))) {
        slot->set(ProgramImage::kLabel, address);
      }
    }
  }
  tracer_ = std::make_unique<CodeTracer>(
      *image_, banks_, controller,
      [this](std::uint16_t address, unsigned copy) { return !name_of(address, copy).empty(); },
      marks);
  tracer_->trace();
  image_->for_each_slot([this](const ProgramImage::Slot& slot, std::uint16_t first, unsigned copy) {
    mark_item_starts(slot, first, copy);
  });
  for (std::size_t word = 0; word < kWords; ++word) {
    std::uint64_t bits = 0;
    for (unsigned bit = 0; bit < 64; ++bit) {
      bits |= std::uint64_t{tracer_->is_target(static_cast<std::uint16_t>(word * 64 + bit))} << bit;
    }
    targets_[word] = bits;
  }
}

void AddressFacts::mark_item_starts(const ProgramImage::Slot& slot, std::uint16_t first,
                                    unsigned copy) {
  // Where the items start, a bit an address of the slot, found item by item; then each
  // listed address's line start is that bit, 64 addresses at a time where the copy keeps
  // bits, else address by address in its page.
  constexpr std::size_t kSlotWords = ProgramImage::kSlotSize / 64;
  const ProgramImage::Plane& listed = slot.plane(ProgramImage::kListed);
  std::array<std::uint64_t, kSlotWords> item_starts{};
  for (std::uint32_t at = 0; at < ProgramImage::kSlotSize;) {
    if ((listed[at >> 6] >> (at & 63) & 1) == 0) {
      ++at;
      continue;
    }
    item_starts[at >> 6] |= std::uint64_t{1} << (at & 63);
    at += traced_item(slot, static_cast<std::uint16_t>(first + at)).length;
  }
  if (copy >= kWordCopies) {
    PagedAddressBits& starts = later_starts_[copy - kWordCopies];
    for (std::size_t word = 0; word < kSlotWords; ++word) {
      starts.assign_word((first >> 6) + word, listed[word], item_starts[word]);
    }
    return;
  }
  const std::uint32_t bit = 1U << copy;
  for (std::size_t page = 0; page < ProgramImage::kSlotSize / 256; ++page) {
    std::uint32_t* starts = nullptr;
    for (std::size_t word = page * 4; word < page * 4 + 4; ++word) {
      for (std::uint64_t left = listed[word]; left != 0; left &= left - 1) {
        const auto in_word = static_cast<unsigned>(std::countr_zero(left));
        if (starts == nullptr) starts = starts_.made_page((first >> 8) + page);
        std::uint32_t& value = starts[(word & 3) * 64 + in_word];
        value = (item_starts[word] >> in_word & 1) != 0 ? value | bit : value & ~bit;
      }
    }
  }
}

unsigned AddressFacts::later_copy(std::uint32_t end) {
  // Page by page, as close_run reads the covers. A page that the run covers whole is
  // read as its highest value and written as one value (a copy of a bank covers 64 such
  // pages); the values of the addresses are read and written only in pages covered in
  // part, made whole again first where the page held one value.
  std::uint32_t highest = kWordCopies - 1;
  for (std::uint32_t a = run_start_; a < end;) {
    const std::uint32_t page = a >> 8;
    const std::uint32_t page_end = std::min(end, (a | 0xFF) + 1);
    if (page_end - a == 256 || later_uniform_[page]) {
      highest = std::max(highest, later_page_highest_[page]);
    } else {
      const std::uint32_t* values = highest_later_.page(page) - (a & ~0xFFU);
      for (std::uint32_t at = a; at < page_end; ++at) highest = std::max(highest, values[at]);
    }
    a = page_end;
  }
  const unsigned copy = highest + 1;
  for (std::uint32_t a = run_start_; a < end;) {
    const std::uint32_t page = a >> 8;
    const std::uint32_t page_end = std::min(end, (a | 0xFF) + 1);
    if (page_end - a == 256) {
      later_uniform_[page] = true;
      later_page_highest_[page] = copy;
    } else {
      std::uint32_t* values = highest_later_.made_page(page);
      if (later_uniform_[page]) {
        std::fill(values, values + 256, later_page_highest_[page]);
        later_uniform_[page] = false;
      }
      std::fill(values + (a & 0xFF), values + (a & 0xFF) + (page_end - a), copy);
      later_page_highest_[page] = std::max(later_page_highest_[page], copy);
    }
    a = page_end;
  }
  // The copies with a bank are the first ones, up to the last bank.
  if (later_starts_.size() <= copy - kWordCopies && banks_.bank_of_copy(copy).has_value()) {
    later_starts_.resize(copy - kWordCopies + 1);
  }
  return copy;
}

bool AddressFacts::is_placed(std::uint16_t address, unsigned copy) const noexcept {
  switch (region_of(address)) {
    case Region::kRomx:
      return banks_.bank_of_copy(copy).has_value();
    case Region::kNone:
      return false;
    default:
      return copy == 0;
  }
}

bool AddressFacts::more_run_starts() {
  constexpr std::size_t kMost = std::size_t{1} << 16;
  if (run_starts_.size() == kMost) return false;
  run_starts_.resize(std::min(kMost, std::max<std::size_t>(256, 2 * run_starts_.size())));
  return true;
}

bool AddressFacts::uses_name(std::uint16_t address, unsigned copy,
                             std::string_view name) const noexcept {
  if (name.empty()) return false;
  // A dotted name cannot be a DEF constant: only a label line, or a RAM section's
  // declaration, can define it.
  return name.find('.') == std::string_view::npos ||
         (has_line(address, copy) && is_placed(address, copy)) ||
         (copy == 0 && is_declared(address));
}

std::string_view AddressFacts::label(std::uint16_t address, unsigned copy,
                                     LabelRoom& room) const noexcept {
  if (const std::string_view name = given_label(address, copy); !name.empty()) return name;
  const char* end = write_made_label(room.data(), address, copy);
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

void AddressFacts::append_definition(std::string& line, std::uint16_t address,
                                     unsigned copy) const {
  // Sized once and filled: a full dump of 10 million lines ends with 1.5 million of
  // these, and each append of its own cost as much as the rest.
  constexpr std::string_view kDef = "DEF ";
  constexpr std::string_view kEqu = " EQU $";
  LabelRoom room;
  const std::string_view name = label(address, copy, room);
  const std::size_t start = line.size();
  line.resize(start + kDef.size() + name.size() + kEqu.size() + 4);
  char* at = line.data() + start;
  at = std::copy(kDef.begin(), kDef.end(), at);
  at = std::copy(name.begin(), name.end(), at);
  at = std::copy(kEqu.begin(), kEqu.end(), at);
  write_hex(at, address, 4);
}

}  // namespace talvex
