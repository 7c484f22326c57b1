#include "converter/program/rom_banks.h"

#include <algorithm>
#include <charconv>

namespace talvex {

RomBanks::RomBanks(std::vector<unsigned> banks)
    : banks_(std::move(banks)), after_(*std::max_element(banks_.begin(), banks_.end()) + 1) {}

std::optional<RomBanks> RomBanks::from_text(std::string_view text) {
  std::vector<unsigned> banks;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view number = text.substr(0, comma);
    unsigned bank = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), bank);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
        bank > kLastBank || std::find(banks.begin(), banks.end(), bank) != banks.end()) {
      return std::nullopt;
    }
    banks.push_back(bank);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (banks.size() > 1 && std::find(banks.begin(), banks.end(), 0U) != banks.end()) {
    return std::nullopt;
  }
  return RomBanks(std::move(banks));
}

std::optional<unsigned> RomBanks::bank_of_copy(unsigned copy) const noexcept {
  if (copy < banks_.size()) return banks_[copy];
  if (without_banks()) return std::nullopt;
  const unsigned bank = after_ + (copy - static_cast<unsigned>(banks_.size()));
  if (bank > kLastBank || bank < after_) return std::nullopt;
  return bank;
}

std::optional<unsigned> RomBanks::copy_of_name(std::uint32_t bank,
                                               std::uint16_t address) const noexcept {
  const Region region = region_of(address);
  if (region == Region::kRom0) return bank == 0 ? std::optional<unsigned>(0) : std::nullopt;
  if (region != Region::kRomx) return 0;
  const auto listed = std::find(banks_.begin(), banks_.end(), bank);
  if (listed != banks_.end()) return static_cast<unsigned>(listed - banks_.begin());
  if (without_banks() || bank < after_ || bank > kLastBank) return std::nullopt;
  return static_cast<unsigned>(banks_.size()) + (bank - after_);
}

}  // namespace talvex
