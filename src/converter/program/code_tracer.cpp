#include "converter/program/code_tracer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "converter/modern/instruction_forms.h"
#include "converter/program/bank_state.h"
#include "converter/program/memory_map.h"
#include "converter/program/address_bits.h"
#include "converter/program/traced_item.h"

namespace talvex {

namespace {

using Slot = ProgramImage::Slot;

constexpr std::uint16_t kRomxStart = 0x4000;
constexpr std::uint16_t kRomEnd = 0x8000;
// The most words that one table is read as.
constexpr std::size_t kLongestTable = 256;
// The interrupt enable register, rIE.
constexpr std::uint16_t kInterruptEnable = 0xFFFF;
// How far a dispatch routine is looked into.
constexpr unsigned kRoutineLook = 12;
// How many instructions of a routine called, and how deep into the routines that it
// calls, are read for what it does to the ROM bank; past them it is not known.
constexpr std::size_t kRoutineWalk = 64;
constexpr unsigned kEffectDepth = 4;
// Rounds of tables found by their words, each tracing what the last one found; and of
// routines found at names.
constexpr unsigned kWordTableRounds = 8;
// The most instructions that a routine that nothing reached is read as.
constexpr std::size_t kLongestRoutine = 1024;

bool in_romx(std::uint16_t address) noexcept {
  return address >= kRomxStart && address < kRomEnd;
}

bool in_header_data(std::uint16_t address, unsigned copy) noexcept {
  return copy == 0 && address >= kLogoAddress && address < kHeaderEnd;
}


// The places among the 64 of `slot` from offset `block` (a multiple of 64 with a whole
// block after it in the slot) where both the word there and the word two bytes on are
// addresses of `named`, a bit each, the lowest place in bit 0. Every place is looked at
// without a branch: this is find_word_tables' quick look for a whole block.
std::uint64_t word_pair_places(const ProgramImage::Slot& slot, std::size_t block,
                               const AddressBits& named) noexcept {
  // The 64 bytes and the three after them, whose words the last places read.
  std::array<std::uint8_t, 67> bytes;
  std::memcpy(bytes.data(), slot.bytes_at(block), 64);
  std::memcpy(bytes.data() + 64, slot.bytes_at(block + 64), 3);
  const auto named_at = [&](unsigned i) -> std::uint64_t {
    return holds(named, static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
  };
  std::uint64_t low = 0;
  for (unsigned i = 0; i < 64; ++i) low |= named_at(i) << i;
  const std::uint64_t high = named_at(64) | named_at(65) << 1;
  return low & (low >> 2 | high << 62);
}

// Where a walk of `slot` from `at` to `limit` (in the same block of 64), that steps over
// each instruction of reached code and one byte anywhere else, reaches `limit` or, where
// an instruction runs over it, the instruction's end.
std::uint32_t past_code(const ProgramImage::Slot& slot, std::uint32_t at, std::uint32_t limit) noexcept {
  while (at < limit) {
    const std::size_t offset = at & (ProgramImage::kSlotSize - 1);
    const std::uint64_t code = slot.plane(ProgramImage::kCode)[offset >> 6] >> (offset & 63);
    const std::uint32_t start = code == 0 ? limit : at + static_cast<std::uint32_t>(std::countr_zero(code));
    if (start >= limit) return limit;
    at = start + instruction_length(slot.byte(static_cast<std::uint16_t>(start)));
  }
  return at;
}

}  // namespace

CodeTracer::CodeTracer(ProgramImage& image, const RomBanks& banks, BankController controller,
                       Named named, const BlockMarks* marks)
    : image_(image),
      banks_(banks),
      controller_(controller),
      named_(std::move(named)),
      marks_(marks != nullptr && !marks->empty() ? marks : nullptr) {
  if (controller_ != BankController::kNone && !banks_.without_banks()) home_banks_.resize(std::size_t{1} << 16);
}

bool CodeTracer::marked_data(std::uint16_t address, unsigned copy) const noexcept {
  if (marks_ == nullptr || address >= kRomEnd) return false;
  const std::optional<unsigned> bank = in_romx(address) ? banks_.bank_of_copy(copy) : 0U;
  if (!bank) return false;
  const BlockMark* mark = marks_->covering(*bank, address);
  return mark != nullptr && mark->kind != BlockKind::kCode;
}

void CodeTracer::take_marks() {
  if (marks_ == nullptr) return;
  for (const BlockMark& mark : marks_->all()) {
    const std::optional<unsigned> copy = banks_.copy_of_name(mark.bank, mark.address);
    if (!copy) continue;
    Slot* slot = image_.slot(mark.address, *copy);
    if (slot == nullptr) continue;
    // Items start where a mark starts and where it ends (a code mark without a length
    // has no end of its own).
    slot->set(ProgramImage::kLabel, mark.address);
    const auto slot_end = static_cast<std::uint32_t>(
        (mark.address & ~(ProgramImage::kSlotSize - 1)) + ProgramImage::kSlotSize);
    if (mark.length != 0 && mark.end() < slot_end) {
      slot->set(ProgramImage::kLabel, static_cast<std::uint16_t>(mark.end()));
    }
    if (mark.kind == BlockKind::kCode) {
      pending_.push_back({mark.address, *copy, kUnknownBank});
      no_entry_ = false;
    } else if (mark.kind == BlockKind::kText) {
      slot->text_marks.emplace_back(mark.address, std::min(mark.end(), slot_end));
    }
  }
}

int CodeTracer::resolve(const Place& from, std::uint16_t target) const noexcept {
  if (!in_romx(target) || banks_.without_banks()) return 0;
  if (in_romx(from.address)) return static_cast<int>(from.copy);
  if (controller_ == BankController::kNone) return 0;
  if (from.bank < 0) return kUnknownBank;
  const std::optional<unsigned> copy =
      banks_.copy_of_name(static_cast<std::uint32_t>(from.bank), target);
  return copy ? static_cast<int>(*copy) : kUnknownBank;
}

int CodeTracer::target_copy(std::uint16_t address, unsigned copy,
                            std::uint16_t target) const noexcept {
  if (!in_romx(target) || banks_.without_banks()) return 0;
  if (in_romx(address)) return static_cast<int>(copy);
  if (controller_ == BankController::kNone) return 0;
  const auto found = far_copies_.find(address);
  return found == far_copies_.end() ? kUnknownBank : found->second;
}

void CodeTracer::note_far_copy(std::uint16_t address, int copy) {
  // Reached with different banks, the branch names none.
  const auto [found, added] = far_copies_.emplace(address, copy);
  if (!added && found->second != copy) found->second = kUnknownBank;
}

bool CodeTracer::joins_other_bank(const Place& place) const noexcept {
  if (home_banks_.empty() || place.copy != 0 || in_romx(place.address)) return false;
  const int traced = home_banks_[place.address];
  return traced != kUnknownBank && traced != place.bank;
}

void CodeTracer::reach(std::uint16_t target, int copy, int bank, bool named) {
  if (copy < 0) return;
  const auto target_copy = static_cast<unsigned>(copy);
  if (target_copy == 0 && named) targets_[target >> 6] |= std::uint64_t{1} << (target & 63);
  Slot* slot = image_.slot(target, target_copy);
  if (slot == nullptr || !slot->get(ProgramImage::kListed, target)) return;
  if (named) slot->set(ProgramImage::kTarget, target);
  slot->set(ProgramImage::kLabel, target);
  if (!slot->get(ProgramImage::kCode, target) || joins_other_bank({target, target_copy, bank})) {
    pending_.push_back({target, target_copy, bank});
  }
}

bool CodeTracer::word_at(std::uint16_t address, unsigned copy, std::uint16_t& word) const {
  const Slot* slot = image_.slot(address, copy);
  const auto second = static_cast<std::uint16_t>(address + 1);
  if (slot == nullptr || second >= region_end(address) ||
      !slot->get(ProgramImage::kListed, address) || !slot->get(ProgramImage::kListed, second) ||
      slot->get(ProgramImage::kRunStart, second) || slot->get(ProgramImage::kLabel, second) ||
      slot->get(ProgramImage::kCode, address) || slot->get(ProgramImage::kCode, second)) {
    return false;
  }
  word = static_cast<std::uint16_t>(slot->byte(address) | slot->byte(second) << 8);
  return true;
}

bool CodeTracer::is_table_word(std::uint16_t at, unsigned copy, int bank, bool by_words) const {
  std::uint16_t word = 0;
  if (in_header_data(at, copy) || !word_at(at, copy, word)) return false;
  const int target = resolve({at, copy, bank}, word);
  if (target < 0) return false;
  const auto target_copy = static_cast<unsigned>(target);
  if (by_words) {
    // Words below $0100 are left out: zeros and small numbers fill data, and would read
    // as tables of the rst vectors.
    // Reached code counts where code branches to it: any instruction's start would make
    // tables of tile data, whose words as often fall on one.
    if (word < kEntryAddress) return false;
    // The hardware registers' names are no table's: $FFFF and $FF00 fill tiles.
    if (word >= 0xFF00 && (word < 0xFF80 || word == 0xFFFF)) return false;
    // In a place that the image holds, reached code that code branches to, or a label
    // that no branch made: a name (or the user's mark; the header's fields aside). The
    // names of other places are looked up.
    if (const Slot* slot = image_.slot(word, target_copy)) {
      if (slot->get(ProgramImage::kTarget, word)) return slot->get(ProgramImage::kCode, word);
      return slot->get(ProgramImage::kLabel, word) && !in_header_data(word, target_copy);
    }
    return named_(word, target_copy);
  }
  if (word >= kRomEnd || in_header_data(word, target_copy)) return false;
  const Slot* slot = image_.slot(word, target_copy);
  return slot != nullptr && slot->get(ProgramImage::kListed, word) &&
         instruction_length(slot->byte(word)) != 0;
}

std::size_t CodeTracer::read_table(std::uint16_t table, unsigned copy, int bank,
                                   std::size_t least) {
  std::size_t count = 0;
  for (std::uint32_t at = table; count < kLongestTable && at + 1 < kRomEnd; at += 2, ++count) {
    const auto address = static_cast<std::uint16_t>(at);
    if (count != 0 && image_.is(ProgramImage::kLabel, address, copy)) break;
    if (image_.is(ProgramImage::kWord, address, copy)) break;
    if (!is_table_word(address, copy, bank, false)) break;
  }
  if (count < least) return 0;
  Slot* slot = image_.slot(table, copy);
  for (std::size_t i = 0; i < count; ++i) {
    const auto address = static_cast<std::uint16_t>(table + 2 * i);
    std::uint16_t word = 0;
    if (!word_at(address, copy, word)) break;
    slot->set(ProgramImage::kWord, address);
    const Place from{address, copy, bank};
    const int target = resolve(from, word);
    if (!in_romx(address)) note_far_copy(address, target);
    reach(word, target, bank);
  }
  return count;
}

bool CodeTracer::is_dispatcher(std::uint16_t target, unsigned copy) const noexcept {
  // pop hl within its first few instructions, with no push before it (the return address:
  // the table), then jp hl before any return or jump; a routine called between returns.
  constexpr unsigned kPopWithin = 4;
  bool popped = false;
  std::uint32_t at = target;
  for (unsigned step = 0; step < kRoutineLook; ++step) {
    const Slot* slot = image_.slot(static_cast<std::uint16_t>(at), copy);
    if (slot == nullptr || at >= kRomEnd || !slot->get(ProgramImage::kListed, static_cast<std::uint16_t>(at))) {
      return false;
    }
    const std::uint8_t opcode = slot->byte(static_cast<std::uint16_t>(at));
    if (opcode == 0xE9) return popped;
    if (opcode == 0xE1 && !popped) {
      if (step >= kPopWithin) return false;
      popped = true;
    } else if ((!popped && (opcode & 0xCF) == 0xC5) || opcode == 0xE5 || opcode == 0xC9 ||
               opcode == 0xD9 || opcode == 0xC3 || opcode == 0x18 || (opcode & 0xE7) == 0xC0 ||
               instruction_length(opcode) == 0) {
      return false;
    }
    at += instruction_length(opcode);
  }
  return false;
}

CodeTracer::BankEffect CodeTracer::bank_effect(std::uint16_t target, unsigned copy,
                                               unsigned depth) const {
  if (depth > kEffectDepth) return {};
  const std::uint32_t key = copy << 16 | target;
  if (const auto found = bank_effects_.find(key); found != bank_effects_.end()) return found->second;
  const BankEffect effect = walk_bank_effect(target, copy, depth);
  bank_effects_.emplace(key, effect);
  return effect;
}

CodeTracer::BankEffect CodeTracer::walk_bank_effect(std::uint16_t target, unsigned copy,
                                                    unsigned depth) const {
  using Kind = BankEffect::Kind;
  // a as the caller leaves it: a value no instruction makes.
  constexpr int kCallersA = 0x100;
  struct Walk {
    std::uint16_t address;
    PathRegisters registers;
  };
  std::vector<Walk> walks{{target, {kCallersA}}};
  std::vector<std::uint16_t> seen;
  BankEffect effect{Kind::kKeeps, 0};
  // Takes a bank switch of the routine, a store of `value` to `address`: only one, of
  // the caller's a, is known.
  const auto take = [&effect](std::uint16_t address, int value) {
    if (value != kCallersA || effect.kind != Kind::kKeeps) return false;
    effect = {Kind::kStoresA, address};
    return true;
  };
  // The copy of `to` that the routine's branch goes to; -1 where the bank is not known.
  const auto copy_of = [&](std::uint16_t from, std::uint16_t to) {
    if (!in_romx(to) || banks_.without_banks()) return 0;
    return in_romx(from) ? static_cast<int>(copy) : -1;
  };
  while (!walks.empty()) {
    Walk walk = walks.back();
    walks.pop_back();
    for (bool ends = false; !ends;) {
      const std::uint16_t address = walk.address;
      if (std::find(seen.begin(), seen.end(), address) != seen.end()) break;
      if (seen.size() >= kRoutineWalk) return {};
      seen.push_back(address);
      const int here = copy_of(target, address);
      const Slot* slot = here < 0 ? nullptr : image_.slot(address, static_cast<unsigned>(here));
      if (slot == nullptr || !slot->get(ProgramImage::kListed, address) ||
          in_header_data(address, static_cast<unsigned>(here))) {
        return {};
      }
      const std::uint8_t opcode = slot->byte(address);
      const unsigned length = instruction_length(opcode);
      const std::uint32_t next = std::uint32_t{address} + length;
      if (length == 0 || next > region_end(address)) return {};
      for (std::uint32_t inside = address + 1U; inside < next; ++inside) {
        if (!slot->get(ProgramImage::kListed, static_cast<std::uint16_t>(inside))) return {};
      }
      const std::uint8_t low = slot->byte(static_cast<std::uint16_t>(address + 1));
      const std::uint8_t high = length == 3 ? slot->byte(static_cast<std::uint16_t>(address + 2)) : 0;
      const auto word = static_cast<std::uint16_t>(low | high << 8);
      const int a = walk.registers.a;
      const RomStore store = walk.registers.step(opcode, low, high);
      if (store.made && (!store.where_known || may_select_rom_bank(controller_, store.address)) &&
          (!store.where_known || !take(store.address, store.value))) {
        return {};
      }
      const auto follow = [&](std::uint16_t to) {
        if (copy_of(address, to) < 0) return false;
        walks.push_back({to, walk.registers});
        return true;
      };
      const auto call = [&](std::uint16_t to) {
        const int callee = copy_of(address, to);
        if (callee < 0 || is_dispatcher(to, static_cast<unsigned>(callee))) return false;
        const BankEffect called = bank_effect(to, static_cast<unsigned>(callee), depth + 1);
        walk.registers.forget();
        return called.kind == Kind::kKeeps ||
               (called.kind == Kind::kStoresA && take(called.address, a));
      };
      switch (opcode) {
        case 0x18:
          if (!follow(relative_target(address, low))) return {};
          ends = true;
          break;
        case 0x20: case 0x28: case 0x30: case 0x38:
          if (!follow(relative_target(address, low))) return {};
          break;
        case 0xC3:
          if (!follow(word)) return {};
          ends = true;
          break;
        case 0xC2: case 0xCA: case 0xD2: case 0xDA:
          if (!follow(word)) return {};
          break;
        case 0xCD: case 0xC4: case 0xCC: case 0xD4: case 0xDC:
          if (!call(word)) return {};
          break;
        case 0xC9: case 0xD9:
          ends = true;
          break;
        case 0xE9:
          return {};
        default:
          if (is_rst(opcode) && !call(static_cast<std::uint16_t>(opcode & 0x38))) return {};
          break;
      }
      walk.address = static_cast<std::uint16_t>(next);
    }
  }
  return effect;
}

void CodeTracer::follow_call(std::uint16_t target, unsigned copy, int a, Place& place) const {
  if (controller_ == BankController::kNone) return;
  const BankEffect effect = bank_effect(target, copy);
  if (effect.kind == BankEffect::Kind::kUnknown) {
    place.bank = kUnknownBank;
  } else if (effect.kind == BankEffect::Kind::kStoresA) {
    place.bank = bank_after_store(controller_, effect.address, a, place.bank);
  }
}

void CodeTracer::trace_path(Place place) {
  PathRegisters registers;
  // The immediates of the last ld hl,n16 and ld de,n16, and the last three opcodes, for
  // the table read that ends in jp hl.
  int hl_table = -1;
  int de_table = -1;
  std::array<std::uint8_t, 3> recent{};
  for (;;) {
    const std::uint16_t address = place.address;
    Slot* slot = image_.slot(address, place.copy);
    // Code traced before with another bank selected is traced again with none known: its
    // far branches then name no bank.
    if (slot != nullptr && slot->get(ProgramImage::kCode, address) && joins_other_bank(place)) {
      place.bank = kUnknownBank;
    } else if (slot == nullptr || !slot->get(ProgramImage::kListed, address) ||
               slot->get(ProgramImage::kCode, address) || in_header_data(address, place.copy) ||
               marked_data(address, place.copy)) {
      return;
    }
    if (!home_banks_.empty() && place.copy == 0 && !in_romx(address)) {
      home_banks_[address] = static_cast<std::int16_t>(place.bank);
    }
    const std::uint8_t opcode = slot->byte(address);
    const unsigned length = instruction_length(opcode);
    if (length == 0) return;
    const std::uint32_t next = std::uint32_t{address} + length;
    if (next > region_end(address)) return;
    for (std::uint32_t inside = address + 1U; inside < next; ++inside) {
      const auto at = static_cast<std::uint16_t>(inside);
      if (!slot->get(ProgramImage::kListed, at) || slot->get(ProgramImage::kRunStart, at)) return;
    }
    slot->set(ProgramImage::kCode, address);
    const std::uint8_t low = slot->byte(static_cast<std::uint16_t>(address + 1));
    const auto word = static_cast<std::uint16_t>(
        low | (length == 3 ? slot->byte(static_cast<std::uint16_t>(address + 2)) << 8 : 0));
    const int a = registers.a;
    const auto branch = [&](std::uint16_t target, bool named = true) {
      const int copy = resolve(place, target);
      if (!in_romx(address)) note_far_copy(address, copy);
      reach(target, copy, place.bank, named);
      return copy;
    };
    const auto call = [&](std::uint16_t target, bool named = true) {
      const int copy = branch(target, named);
      if (copy < 0) {
        // A routine of a bank not known may select any.
        if (controller_ != BankController::kNone) place.bank = kUnknownBank;
        registers.forget();
        return false;
      }
      const auto callee = static_cast<unsigned>(copy);
      if (is_dispatcher(target, callee)) {
        tables_.push_back({{static_cast<std::uint16_t>(next), place.copy, place.bank}, false});
        return true;
      }
      follow_call(target, callee, a, place);
      registers.forget();
      return false;
    };
    const auto enable = [this](int value) {
      enabled_ |= static_cast<std::uint8_t>(value >= 0 ? value : 0xFF);
    };
    bool ends = false;
    switch (opcode) {
      case 0x18:
        branch(relative_target(address, low));
        ends = true;
        break;
      case 0x20: case 0x28: case 0x30: case 0x38:
        branch(relative_target(address, low));
        break;
      case 0xC3:
        branch(word);
        ends = true;
        break;
      case 0xC2: case 0xCA: case 0xD2: case 0xDA:
        branch(word);
        break;
      case 0xCD: case 0xC4: case 0xCC: case 0xD4: case 0xDC:
        ends = call(word);
        break;
      case 0xC9: case 0xD9:
        ends = true;
        break;
      case 0xE9:
        if (recent[0] == 0x6F && recent[1] == 0x66 && recent[2] == 0x2A) {
          const int table = hl_table >= 0 ? hl_table : de_table;
          if (table >= 0) {
            const auto at = static_cast<std::uint16_t>(table);
            const int copy = resolve(place, at);
            if (copy >= 0) tables_.push_back({{at, static_cast<unsigned>(copy), place.bank}, true});
          }
        }
        ends = true;
        break;
      case 0xEA:
        if (word == kInterruptEnable) enable(a);
        break;
      case 0xE0:
        if (low == (kInterruptEnable & 0xFF)) enable(a);
        break;
      case 0x77:
        if (hl_table == kInterruptEnable) enable(a);
        break;
      case 0x21:
        hl_table = word;
        break;
      case 0x11:
        de_table = word;
        break;
      default:
        if (is_rst(opcode)) {
          // rst names its vector by number; the vector is named as one where listed.
          const auto vector = static_cast<std::uint16_t>(opcode & 0x38);
          if (image_.is(ProgramImage::kListed, vector, 0)) vectors_ |= 1U << (vector >> 3);
          ends = call(vector, false);
        }
        break;
    }
    // A store into $0000-$7FFF may select another bank; where is not known, any.
    place.bank = bank_after(controller_, registers.step(opcode, low, static_cast<std::uint8_t>(word >> 8)),
                            place.bank);
    recent = {opcode, recent[0], recent[1]};
    if (ends || next >= region_end(address)) return;
    place.address = static_cast<std::uint16_t>(next);
  }
}

bool CodeTracer::find_word_tables() {
  if (!unheld_names_known_) {
    // Names don't change while tracing, and neither do the image's slots: the names of the
    // quarters that the image holds nothing of (whose words can only name copy 0) are
    // looked up once.
    unheld_names_known_ = true;
    for (unsigned quarter = 0; quarter < 4; ++quarter) {
      const auto quarter_start = static_cast<std::uint16_t>(quarter << 14);
      if (image_.slot(quarter_start, 0) != nullptr) continue;
      for (std::uint32_t at = 0; at < ProgramImage::kSlotSize; ++at) {
        const bool named = named_(static_cast<std::uint16_t>(quarter_start + at), 0);
        unheld_names_[quarter][at >> 6] |= std::uint64_t{named} << (at & 63);
      }
    }
  }
  image_.for_each_slot([this](Slot& slot, std::uint16_t first, unsigned copy) {
    if (first >= kRomEnd) return;
    // Where the words of this slot lead with no bank known, by the quarter of the address
    // they hold (resolve gives the same for every place of a slot): the label bits of the
    // slot of their targets, or where the image holds none (copy 0 then) the names',
    // copied into one set of addresses. Copied again after each table found, whose
    // targets are labels now.
    AddressBits labels;
    const auto point_labels = [&] {
      for (unsigned quarter = 0; quarter < 4; ++quarter) {
        const auto quarter_start = static_cast<std::uint16_t>(quarter << 14);
        const int target = resolve({first, copy, kUnknownBank}, quarter_start);
        const Slot* held =
            target >= 0 ? image_.slot(quarter_start, static_cast<unsigned>(target)) : nullptr;
        const auto to = labels.begin() + quarter * std::tuple_size_v<Plane>;
        if (held != nullptr) {
          std::ranges::copy(held->plane(ProgramImage::kLabel), to);
        } else if (target >= 0) {
          std::ranges::copy(unheld_names_[quarter], to);
        } else {
          std::fill_n(to, std::tuple_size_v<Plane>, 0);
        }
      }
      // No table's word names a place below $0100, an I/O register or rIE.
      std::fill_n(labels.begin(), kEntryAddress / 64, 0);
      std::fill_n(labels.begin() + 0xFF00 / 64, 0x80 / 64, 0);
      labels[0xFFFF / 64] &= ~(std::uint64_t{1} << 63);
    };
    point_labels();
    // A quick look that rules out nearly every place of data before is_table_word: the
    // word there names no label and no name. Never false where
    // is_table_word(at, copy, kUnknownBank, true) is true (a target is a label too); a
    // place past the slot is left to the whole look.
    const std::uint32_t slot_end = std::uint32_t{first} + ProgramImage::kSlotSize;
    const auto may_be_word = [&](std::uint32_t at) {
      if (at >= slot_end) return true;
      // Its second byte would be past the slot, and so past its region's end.
      if (at + 1 == slot_end) return false;
      return holds(labels, static_cast<std::uint16_t>(slot.byte(static_cast<std::uint16_t>(at)) |
                                                      slot.byte(static_cast<std::uint16_t>(at + 1)) << 8));
    };
    // The places of the block of 64 that holds `at` that pass the quick look, found for
    // the whole block at once (all of the last block's are looked at one by one), and
    // found again once a table's targets may have made labels.
    std::uint32_t block_end = first;
    std::uint64_t passing = 0;
    for (std::uint32_t at = first; at < slot_end;) {
      if (at >= block_end) {
        const std::uint32_t block = at & ~std::uint32_t{63};
        block_end = block + 64;
        passing = block_end < slot_end ? word_pair_places(slot, block - first, labels) : ~std::uint64_t{0};
      }
      // Up to the next place that passes, the walk only steps over reached code.
      const std::uint64_t ahead = passing >> (at & 63) << (at & 63);
      const std::uint32_t next = ahead == 0 ? block_end : (block_end - 64) + static_cast<std::uint32_t>(std::countr_zero(ahead));
      if (at < next) {
        at = past_code(slot, at, next);
        continue;
      }
      const auto address = static_cast<std::uint16_t>(at);
      if (slot.get(ProgramImage::kCode, address)) {
        at += instruction_length(slot.byte(address));
        continue;
      }
      // The first two words differ: repeated bytes (a tile's rows, a fill) are no table.
      std::uint16_t first_word = 0;
      std::uint16_t second_word = 0;
      if (!may_be_word(at) || !may_be_word(at + 2) ||
          slot.get(ProgramImage::kWord, address) || marked_data(address, copy) ||
          !is_table_word(address, copy, kUnknownBank, true) ||
          !is_table_word(static_cast<std::uint16_t>(address + 2), copy, kUnknownBank, true) ||
          !word_at(address, copy, first_word) ||
          !word_at(static_cast<std::uint16_t>(address + 2), copy, second_word) ||
          first_word == second_word) {
        ++at;
        continue;
      }
      at = take_words(slot, at, first + ProgramImage::kSlotSize, copy);
      point_labels();
      block_end = first;
    }
  });
  // Another round only where the tables found reach code not yet traced.
  return !pending_.empty();
}

std::uint32_t CodeTracer::take_words(Slot& slot, std::uint32_t at, std::uint32_t slot_end, unsigned copy) {
  while (at + 1 < slot_end && !slot.get(ProgramImage::kWord, static_cast<std::uint16_t>(at)) &&
         is_table_word(static_cast<std::uint16_t>(at), copy, kUnknownBank, true)) {
    const auto word_address = static_cast<std::uint16_t>(at);
    std::uint16_t word = 0;
    if (!word_at(word_address, copy, word)) break;
    slot.set(ProgramImage::kWord, word_address);
    const int target = resolve({word_address, copy, kUnknownBank}, word);
    if (!in_romx(word_address)) note_far_copy(word_address, target);
    if (word < kRomEnd) reach(word, target, kUnknownBank);
    at += 2;
  }
  return at;
}

bool CodeTracer::is_named_routine(std::uint16_t start, unsigned copy, std::uint32_t& walked_to) const {
  walked_to = 0;
  const Slot* slot = image_.slot(start, copy);
  const auto slot_end =
      static_cast<std::uint32_t>((start & ~(ProgramImage::kSlotSize - 1)) + ProgramImage::kSlotSize);
  const auto named = [&](std::uint32_t at) {
    const auto address = static_cast<std::uint16_t>(at);
    return slot->get(ProgramImage::kLabel, address) && named_(address, copy);
  };
  // Where the routine may end: at a name, at reached code, where the listed bytes end.
  const auto boundary = [&](std::uint32_t at) {
    const auto address = static_cast<std::uint16_t>(at);
    return at >= slot_end || !slot->get(ProgramImage::kListed, address) ||
           slot->get(ProgramImage::kRunStart, address) || slot->get(ProgramImage::kCode, address) ||
           named(at);
  };
  // The instructions' starts, and the places their branches go to: relative ones (jr)
  // must stay among this routine's instructions or go to reached code.
  std::vector<std::uint16_t> starts;
  std::vector<std::pair<std::uint16_t, bool>> branches;
  const auto branched_to = [&](std::uint32_t at) {
    for (const auto& branch : branches) {
      if (branch.first == at) return true;
    }
    return false;
  };
  // The names that the routine runs into without having ended: each must be a place its
  // own branches go to (a loop's head), or the bytes run into another name's routine.
  std::vector<std::uint16_t> entered;
  bool ended = false;
  std::uint32_t at = start;
  // Where the walk stops short: no name it passed at one of its instructions starts a
  // routine either, as the walk from there is the same.
  const auto stop = [&walked_to](std::uint32_t where) {
    walked_to = where;
    return false;
  };
  for (;;) {
    if (ended && boundary(at)) break;
    // Past a return, the routine goes on only where its own branches go.
    if ((ended && !branched_to(at)) || at >= slot_end || starts.size() >= kLongestRoutine) return stop(at);
    const auto address = static_cast<std::uint16_t>(at);
    if (!slot->get(ProgramImage::kListed, address) || slot->get(ProgramImage::kCode, address) ||
        slot->get(ProgramImage::kWord, address) || (at != start && slot->get(ProgramImage::kRunStart, address)) ||
        in_header_data(address, copy) || marked_data(address, copy)) {
      return stop(at);
    }
    if (at != start && named(at)) entered.push_back(address);
    const std::uint8_t opcode = slot->byte(address);
    const unsigned length = instruction_length(opcode);
    if (length == 0 || at + length > std::min(slot_end, region_end(address))) return stop(at);
    for (std::uint32_t inside = at + 1; inside < at + length; ++inside) {
      const auto byte = static_cast<std::uint16_t>(inside);
      // A name inside an instruction: the bytes are not that instruction.
      if (!slot->get(ProgramImage::kListed, byte) || slot->get(ProgramImage::kRunStart, byte) ||
          slot->get(ProgramImage::kCode, byte) || named(inside)) {
        return stop(at);
      }
    }
    starts.push_back(address);
    const std::uint8_t low = slot->byte(static_cast<std::uint16_t>(at + 1));
    const auto word = static_cast<std::uint16_t>(low | slot->byte(static_cast<std::uint16_t>(at + 2)) << 8);
    if (opcode == 0x18 || (opcode & 0xE7) == 0x20) {
      branches.emplace_back(relative_target(address, low), true);
    } else if (opcode == 0xC3 || opcode == 0xCD || (opcode & 0xE7) == 0xC2 || (opcode & 0xE7) == 0xC4) {
      branches.emplace_back(word, false);
    } else if (is_rst(opcode) && !image_.is(ProgramImage::kCode, opcode & 0x38, 0)) {
      return stop(at);
    }
    ended = ends_path(opcode);
    at += length;
  }
  walked_to = at;
  // The walk from the first name run into that no branch goes to is the same from there.
  for (const std::uint16_t name : entered) {
    if (!branched_to(name)) return stop(name);
  }
  // Each branch goes to one of the routine's instructions, to reached code, or (an
  // absolute one) to a name, as a call into RAM does.
  for (const auto& [target, relative] : branches) {
    if (std::binary_search(starts.begin(), starts.end(), target)) continue;
    if (target >= start && target < at) return stop(0);
    const int target_copy = resolve({start, copy, kUnknownBank}, target);
    if (target_copy < 0) return stop(0);
    const auto held = static_cast<unsigned>(target_copy);
    if (!image_.is(ProgramImage::kCode, target, held) && (relative || !named_(target, held))) return stop(0);
  }
  return true;
}

bool CodeTracer::find_named_routines() {
  image_.for_each_slot([this](Slot& slot, std::uint16_t first, unsigned copy) {
    if (first >= kRomEnd) return;
    std::uint32_t walked_to = 0;
    for (std::size_t word = 0; word < ProgramImage::kSlotSize / 64; ++word) {
      for (std::uint64_t labels = slot.plane(ProgramImage::kLabel)[word]; labels != 0; labels &= labels - 1) {
        const auto at = static_cast<std::uint32_t>(first + word * 64 + static_cast<unsigned>(std::countr_zero(labels)));
        const auto address = static_cast<std::uint16_t>(at);
        if (at < walked_to || slot.get(ProgramImage::kCode, address) || !named_(address, copy) ||
            inside_code(address, copy)) {
          continue;
        }
        // A name whose first word points at a name or at reached code is a table (its
        // name marks where it starts, so one word is enough): its words, not a routine.
        if (is_table_word(address, copy, kUnknownBank, true)) {
          walked_to = take_words(slot, at, first + ProgramImage::kSlotSize, copy);
          continue;
        }
        if (is_named_routine(address, copy, walked_to)) pending_.push_back({address, copy, kUnknownBank});
      }
    }
  });
  return !pending_.empty();
}

bool CodeTracer::inside_code(std::uint16_t address, unsigned copy) const noexcept {
  for (unsigned back = 1; back < 3 && back <= address; ++back) {
    const auto start = static_cast<std::uint16_t>(address - back);
    const Slot* slot = image_.slot(start, copy);
    if (slot != nullptr && slot->get(ProgramImage::kCode, start) &&
        instruction_length(slot->byte(start)) > back) {
      return true;
    }
  }
  return false;
}

void CodeTracer::drain() {
  while (!pending_.empty()) {
    const Place place = pending_.back();
    pending_.pop_back();
    trace_path(place);
  }
}

bool CodeTracer::read_tables() {
  if (tables_.empty()) return false;
  std::vector<Table> tables;
  tables.swap(tables_);
  for (const Table& table : tables) {
    const Place& at = table.at;
    if (read_table(at.address, at.copy, at.bank, 1) == 0 || !table.labelled) continue;
    // A table that "ld hl,Table" names has a label.
    Slot* held = image_.slot(at.address, at.copy);
    held->set(ProgramImage::kTarget, at.address);
    held->set(ProgramImage::kLabel, at.address);
    if (at.copy == 0) targets_[at.address >> 6] |= std::uint64_t{1} << (at.address & 63);
  }
  return true;
}

void CodeTracer::trace() {
  if (image_.holds_header()) {
    Slot* home = image_.slot(kEntryAddress, 0);
    for (const HeaderField& field : kHeaderFields) home->set(ProgramImage::kLabel, field.address);
  }
  // The entry first, then the vector of each interrupt that the code enables (a store
  // to rIE), where no code traced so far runs over it: a program keeps routines and data
  // where its interrupts are off. At power on the controller has bank 1 at $4000; an
  // interrupt comes with any.
  const auto trace_from = [this](std::size_t index) {
    const VectorName& vector = kVectorNames[index];
    if (!image_.is(ProgramImage::kListed, vector.address, 0) ||
        image_.is(ProgramImage::kCode, vector.address, 0) || inside_code(vector.address)) {
      return;
    }
    pending_.push_back({vector.address, 0, vector.interrupt ? kUnknownBank : 1});
    drain();
    vectors_ |= 1U << index;
  };
  // A handler may enable more interrupts.
  const auto trace_enabled = [&] {
    for (std::uint8_t traced = 0; traced != enabled_;) {
      traced = enabled_;
      unsigned bit = 0;
      for (std::size_t index = 0; index < kVectorNames.size(); ++index) {
        if (!kVectorNames[index].interrupt) continue;
        if ((traced >> bit++ & 1U) != 0 && (vectors_ >> index & 1U) == 0) trace_from(index);
      }
    }
  };
  for (std::size_t index = 0; index < kVectorNames.size(); ++index) {
    if (kVectorNames[index].address == kEntryAddress) trace_from(index);
  }
  trace_enabled();
  no_entry_ = vectors_ == 0;
  // The user's marks: their code is traced from too.
  take_marks();
  drain();
  // Tables are read once the code that plain branches reach is traced: a table ends where
  // the code after it starts, which is then known. What they reach may hold more.
  while (read_tables()) {
    drain();
    trace_enabled();
  }
  for (unsigned round = 0; round < kWordTableRounds && !no_entry_ && find_word_tables(); ++round) {
    drain();
    while (read_tables()) drain();
  }
  // What is left: the names whose bytes are routines that nothing reached. A routine
  // traced makes the code that ends another one.
  for (unsigned round = 0; round < kWordTableRounds && !no_entry_ && find_named_routines(); ++round) {
    drain();
    while (read_tables()) drain();
  }
}

}  // namespace talvex
