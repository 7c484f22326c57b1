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
    : names_(names != nullptr && !names->empty() ? names : nullptr), bank_(bank) {
  if (names_ == nullptr) return;
  names_->for_each_address([this](std::uint16_t address) {
    named_[address >> 6] |= std::uint64_t{1} << (address & 63);
    marked_words_[address >> 12] |= std::uint64_t{1} << (address >> 6 & 63);
  });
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
  std::uint32_t taken = 0;
  for (std::uint32_t a = run_start_; a < end; ++a) {
    taken |= covers_.get(static_cast<std::uint16_t>(a));
  }
  const unsigned copy = copy_bit(static_cast<unsigned>(std::countr_one(taken)));
  const std::uint32_t bit = 1U << copy;
  for (std::uint32_t a = run_start_; a < end; ++a) covers_.at(static_cast<std::uint16_t>(a)) |= bit;
  for (const std::uint16_t line : run_starts_) starts_.at(line) |= bit;
  run_starts_.clear();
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
  if (const std::string_view name = given_label(address, copy); !name.empty()) return name;
  const char* end = write_made_label(room.data(), address, copy);
  return {room.data(), static_cast<std::size_t>(end - room.data())};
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
