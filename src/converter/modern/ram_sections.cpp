#include "converter/modern/ram_sections.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "converter/text/hex_digits.h"

namespace talvex {

namespace {

void append_hex(std::string& out, unsigned value, int digits) {
  std::array<char, 4> text;
  out.append(text.data(), write_hex(text.data(), value, digits));
}

std::string section_line(const MemoryRegion& range, std::uint16_t address, unsigned bank) {
  // Bank 0 of $D000-$DFFF is WRAM0 spanning WRAMX ("rgblink -w").
  const MemoryRegion& region =
      range.region == Region::kWramx && bank == 0 ? memory_region(Region::kWram0) : range;
  std::string line = "SECTION \"";
  line += region.prefix;
  line += '_';
  append_hex(line, address, 4);
  if (region.banked()) {
    line += '_';
    line += std::to_string(bank);
  }
  line += "\", ";
  line += region.type;
  line += "[$";
  append_hex(line, address, 4);
  line += ']';
  if (region.banked()) {
    line += ", BANK[";
    line += std::to_string(bank);
    line += ']';
  }
  return line;
}

// " ds   $XX" (or four digits from $100 on).
std::string ds_line(std::uint32_t size) {
  std::string line = " ds   $";
  append_hex(line, size, size < 0x100 ? 2 : 4);
  return line;
}

// One address of a RAM section: its names, the one that memory operands use first,
// and the bytes up to the next named address of its section or the section's end.
struct RamVariable {
  bool opens_section = false;
  std::uint16_t address = 0;
  unsigned bank = 0;
  std::uint32_t size = 0;
  std::vector<std::string> names;
};

std::vector<RamVariable> ram_variables(const AddressFacts& facts) {
  std::vector<RamVariable> variables;
  if (facts.ram_names() == nullptr) return variables;
  std::vector<RamName> names = facts.ram_names()->in_map_order();
  std::erase_if(names, [&facts](const RamName& name) { return !facts.is_declared(name.address); });
  // The section open: its region and bank, and where it must end (0 when none is open).
  const MemoryRegion* region = nullptr;
  unsigned bank = 0;
  std::uint32_t section_end = 0;
  for (auto first = names.begin(); first != names.end();) {
    const std::uint16_t address = first->address;
    const auto last = std::find_if(first, names.end(), [&](const RamName& name) {
      return name.address != address || name.bank != first->bank;
    });
    const MemoryRegion& here = memory_range(address);
    RamVariable& variable = variables.emplace_back();
    if (&here != region || first->bank != bank || address >= section_end) {
      region = &here;
      bank = first->bank;
      section_end = address;
      while (section_end < here.end && !facts.is_listed(static_cast<std::uint16_t>(section_end))) {
        ++section_end;
      }
      variable.opens_section = true;
    }
    const bool next_here = last != names.end() && last->bank == bank &&
                           memory_range(last->address).start == here.start;
    const std::uint32_t end =
        next_here ? std::min<std::uint32_t>(last->address, section_end) : section_end;
    // The name that memory operands use goes first, where this bank has it.
    const std::string_view used =
        facts.names() != nullptr ? facts.names()->name_of(address) : std::string_view{};
    const auto used_name =
        std::find_if(first, last, [used](const RamName& name) { return name.name == used; });
    if (used_name != last) std::rotate(first, used_name, std::next(used_name));
    variable.address = address;
    variable.bank = bank;
    variable.size = end - address;
    for (auto name = first; name != last; ++name) variable.names.push_back(name->name);
    first = last;
  }
  return variables;
}

}  // namespace

bool needs_full_wram0(const AddressFacts& facts) {
  return facts.ram_names() != nullptr && facts.ram_names()->spans_wramx() &&
         std::ranges::any_of(facts.ram_names()->in_map_order(), [&facts](const RamName& name) {
           return region_of(name.address) == Region::kWramx && facts.is_declared(name.address);
         });
}

std::vector<std::string> ram_section_lines(const AddressFacts& facts) {
  std::vector<std::string> lines;
  // The label of the section that a local name (".local") is taken to be of.
  std::string scope;
  for (const RamVariable& variable : ram_variables(facts)) {
    if (variable.opens_section) {
      lines.push_back(section_line(memory_range(variable.address), variable.address, variable.bank));
      scope.clear();
    }
    for (std::size_t i = 0; i < variable.names.size(); ++i) {
      const std::string& name = variable.names[i];
      const std::size_t dot = name.find('.');
      const bool local = dot != std::string::npos && !scope.empty() && name.compare(0, dot, scope) == 0;
      lines.push_back((local ? name.substr(dot) : name) + ':');
      lines.push_back(ds_line(i + 1 == variable.names.size() ? variable.size : 0));
      if (dot == std::string::npos) scope = name;
    }
  }
  return lines;
}

RamExtents::RamExtents(const AddressFacts& facts) {
  const std::vector<RamVariable> variables = ram_variables(facts);
  for (const RamVariable& variable : variables) {
    // Only the variable whose name the address's operands use: another bank's names of
    // the address are not what an operand there is written as.
    const std::string_view used = facts.given_memory_name(variable.address);
    if (used.empty() || variable.names.front() != used) continue;
    if (starts_.empty()) starts_.assign(std::size_t{1} << 16, kNone);
    // In order of the map: a variable of a later bank that overlaps one before it takes
    // the addresses from its own on (the nearest name below an address names it).
    const std::uint32_t end = std::uint32_t{variable.address} + variable.size;
    for (std::uint32_t at = variable.address; at < end; ++at) {
      if (starts_[at] == kNone || starts_[at] < variable.address) starts_[at] = variable.address;
    }
  }
}

}  // namespace talvex
