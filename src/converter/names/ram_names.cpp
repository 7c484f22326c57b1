#include "converter/names/ram_names.h"

#include <algorithm>

namespace talvex {

bool RamNames::add(std::uint32_t bank, std::uint16_t address, std::string_view name) {
  std::string text(name);
  if (taken_.contains(text)) return false;
  const MemoryRegion& region = memory_range(address);
  // Bank 0 of WRAMX is kept as given until every name is read (spans_wramx).
  const bool wramx_bank_0 = region.region == Region::kWramx && bank == 0;
  const unsigned kept =
      region.has_bank(bank) || wramx_bank_0 ? static_cast<unsigned>(bank) : region.first_bank;
  if (region.region == Region::kWramx) {
    wramx_bank_0_ = wramx_bank_0_ || kept == 0;
    wramx_past_1_ = wramx_past_1_ || kept > 1;
  }
  names_.push_back({address, kept, text});
  taken_.insert(std::move(text));
  return true;
}

std::vector<RamName> RamNames::in_map_order() const {
  std::vector<RamName> ordered = names_;
  const unsigned wramx_bank_0 = spans_wramx() ? 0 : memory_region(Region::kWramx).first_bank;
  for (RamName& name : ordered) {
    if (region_of(name.address) == Region::kWramx && name.bank <= 1) name.bank = wramx_bank_0;
  }
  // Regions lie in ascending order of address, so the region comes first by its start.
  std::stable_sort(ordered.begin(), ordered.end(), [](const RamName& a, const RamName& b) {
    const std::uint32_t a_start = memory_range(a.address).start;
    const std::uint32_t b_start = memory_range(b.address).start;
    if (a_start != b_start) return a_start < b_start;
    if (a.bank != b.bank) return a.bank < b.bank;
    return a.address < b.address;
  });
  return ordered;
}

}  // namespace talvex
