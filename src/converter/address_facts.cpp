#include "converter/address_facts.h"

#include <bit>

#include "converter/hex_digits.h"
#include "converter/instruction_forms.h"
#include "converter/made_label.h"

namespace talvex {

namespace {

// The highest ROM bank that a BANK[] attribute may name.
constexpr unsigned kLastRomBank = 511;

// "$" and the four digits of `address`.
std::string_view number(std::uint16_t address, AddressFacts::LabelRoom& room) noexcept {
  room[0] = '$';
  write_hex(room.data() + 1, address, 4);
  return {room.data(), 5};
}

}  // namespace

AddressFacts::AddressFacts(const AddressNames* names, unsigned bank)
    : names_(names != nullptr && !names->empty() ? names : nullptr),
      bank_(bank),
      covers_(std::make_unique<std::array<std::uint32_t, std::size_t{1} << 16>>()),
      starts_(std::make_unique<std::array<std::uint32_t, std::size_t{1} << 16>>()),
      run_starts_(std::make_unique<std::array<std::uint16_t, std::size_t{1} << 16>>()) {}

void AddressFacts::take(std::string_view listing_line) {
  ListedBytes listed;
  if (!read_listed_bytes(listing_line, listed)) return;
  if (!run_end_.continued_by(listed.address)) {
    close_run();
    run_start_ = listed.address;
    run_end_.start(listed.address);
  }
  // A line past the run's last address would wrap; its start is no new address.
  if (run_lines_ < run_starts_->size()) (*run_starts_)[run_lines_++] = listed.address;
  const std::uint32_t end = std::uint32_t{listed.address} + listed.count;
  if (run_end_.crossed_by(end)) {
    // The bytes past the region's end start a run of their own, with no line starting
    // at its first address; the line is written as bytes, so it branches nowhere.
    const std::uint32_t rest = run_end_.region_end;
    run_end_.lines_end = rest;
    close_run();
    run_start_ = rest;
    run_end_.start(static_cast<std::uint16_t>(rest));
    run_end_.lines_end = end;
    return;
  }
  run_end_.lines_end = end;
  const InstructionForm& form = instruction_form(listed.bytes[0]);
  if (form.length != listed.count) return;  // written as bytes: no branch
  if (form.operand == OperandBytes::kRelative) {
    const auto offset = static_cast<std::int8_t>(listed.bytes[1]);
    targets_.set(static_cast<std::uint16_t>(listed.address + 2 + offset));
  } else if (form.operand == OperandBytes::kTarget) {
    targets_.set(static_cast<std::uint16_t>(listed.bytes[1] | listed.bytes[2] << 8));
  }
}

void AddressFacts::close_run() {
  if (run_end_.lines_end == 0) return;
  const std::uint32_t end = run_end_.lines_end < 0x10000 ? run_end_.lines_end : 0x10000;
  auto& covers = *covers_;
  std::uint32_t taken = 0;
  for (std::uint32_t a = run_start_; a < end; ++a) taken |= covers[a];
  const unsigned copy = copy_bit(static_cast<unsigned>(std::countr_one(taken)));
  const std::uint32_t bit = 1U << copy;
  for (std::uint32_t a = run_start_; a < end; ++a) covers[a] |= bit;
  for (std::size_t line = 0; line < run_lines_; ++line) (*starts_)[(*run_starts_)[line]] |= bit;
  run_lines_ = 0;
  run_copies_.push_back(static_cast<std::uint8_t>(copy));
  run_end_.clear();
}

bool AddressFacts::is_placed(std::uint16_t address, unsigned copy) const noexcept {
  switch (region_of(address)) {
    case Region::kRomx:
      return bank_ + copy <= kLastRomBank;
    case Region::kNone:
      return false;
    default:
      return copy == 0;
  }
}

bool AddressFacts::uses_name(std::uint16_t address) const noexcept {
  const std::string_view name = name_of(address);
  if (name.empty()) return false;
  // A dotted name cannot be a DEF constant: only a label line can define it.
  return name.find('.') == std::string_view::npos ||
         (has_line(address, 0) && is_placed(address, 0));
}

std::string_view AddressFacts::label(std::uint16_t address, unsigned copy,
                                     LabelRoom& room) const noexcept {
  if (copy == 0 && uses_name(address)) return name_of(address);
  const char* end = write_made_label(room.data(), address, copy);
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

std::string_view AddressFacts::memory(std::uint16_t address, LabelRoom& room) const noexcept {
  return uses_name(address) ? name_of(address) : number(address, room);
}

void AddressFacts::append_definition(std::string& line, std::uint16_t address,
                                     unsigned copy) const {
  LabelRoom room;
  line += "DEF ";
  line += label(address, copy, room);
  line += " EQU ";
  line += number(address, room);
}

}  // namespace talvex
