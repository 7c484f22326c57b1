#include "converter/address_facts.h"

#include <bit>

#include "converter/instruction_forms.h"

namespace talvex {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
// The highest ROM bank that a BANK[] attribute may name.
constexpr unsigned kLastRomBank = 511;

void append_hex(std::string& out, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[value >> shift & 15];
}

}  // namespace

Region region_of(std::uint16_t address) noexcept {
  if (address < 0x4000) return Region::kRom0;
  if (address < 0x8000) return Region::kRomx;
  if (address < 0xA000) return Region::kVram;
  if (address < 0xC000) return Region::kSram;
  if (address < 0xD000) return Region::kWram0;
  if (address < 0xE000) return Region::kWramx;
  if (address >= 0xFF80 && address != 0xFFFF) return Region::kHram;
  return Region::kNone;
}

AddressFacts::AddressFacts(const AddressNames* names, unsigned bank)
    : names_(names != nullptr && !names->empty() ? names : nullptr),
      bank_(bank),
      covers_(std::make_unique<std::array<std::uint32_t, std::size_t{1} << 16>>()),
      starts_(std::make_unique<std::array<std::uint32_t, std::size_t{1} << 16>>()) {}

void AddressFacts::take(std::string_view listing_line) {
  ListedBytes listed;
  if (!read_listed_bytes(listing_line, listed)) return;
  if (!continues_run(listed.address, run_start_, run_end_)) {
    close_run();
    run_start_ = listed.address;
  }
  run_starts_.set(listed.address);
  run_end_ = std::uint32_t{listed.address} + listed.count;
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
  if (run_end_ == 0) return;
  const std::uint32_t end = run_end_ < 0x10000 ? run_end_ : 0x10000;
  auto& covers = *covers_;
  std::uint32_t taken = 0;
  for (std::uint32_t a = run_start_; a < end; ++a) taken |= covers[a];
  const unsigned copy = copy_bit(static_cast<unsigned>(std::countr_one(taken)));
  const std::uint32_t bit = 1U << copy;
  for (std::uint32_t a = run_start_; a < end; ++a) {
    covers[a] |= bit;
    if (run_starts_.test(a)) {
      (*starts_)[a] |= bit;
      run_starts_.reset(a);
    }
  }
  run_copies_.push_back(static_cast<std::uint8_t>(copy));
  run_end_ = 0;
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

void AddressFacts::append_label(std::string& out, std::uint16_t address, unsigned copy) const {
  if (copy == 0 && uses_name(address)) {
    out += name_of(address);
    return;
  }
  out += 'L';
  append_hex(out, address, 4);
  if (copy != 0) {
    out += '_';
    out += std::to_string(copy);
  }
}

void AddressFacts::append_memory(std::string& out, std::uint16_t address) const {
  if (uses_name(address)) {
    out += name_of(address);
    return;
  }
  out += '$';
  append_hex(out, address, 4);
}

void AddressFacts::append_definition(std::string& line, std::uint16_t address,
                                     unsigned copy) const {
  line += "DEF ";
  append_label(line, address, copy);
  line += " EQU $";
  append_hex(line, address, 4);
}

}  // namespace talvex
