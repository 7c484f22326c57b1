#include "converter/names/ram_names.h"

#include <algorithm>

namespace talvex {

bool RamNames::add(std::uint32_t bank, std::uint16_t address, std::string_view name) {
  std::string text(name);
  if (taken_.contains(text)) return false;
  const MemoryRegion& region = memory_range(address);
  const unsigned kept = region.has_bank(bank) ? static_cast<unsigned>(bank) : region.first_bank;
  names_.push_back({address, kept, text});
  taken_.insert(std::move(text));
  return true;
}

std::vector<RamName> RamNames::in_map_order() const {
  std::vector<RamName> ordered = names_;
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
