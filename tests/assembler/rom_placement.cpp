/*
 * Ties a debugger listing back to the ROM linked from a source. The SECTION and LOAD lines give
 * names and addresses, the linker's map gives sizes and banks, and together they make an ordered
 * list of placements with ROM offsets. The listing is then walked with a cursor that moves through
 * this list only forwards, and the bytes of each line are compared with the ROM. Placements must
 * therefore stay in source order, and their vector must outlive the pointers handed out through
 * `found`.
 */
#include "rom_placement.h"

#include <cstdio>
#include <map>
#include <regex>

namespace talvex::testing {

namespace {

bool is_rom(std::string_view type) { return type == "ROM0" || type == "ROMX"; }

// A ROMX address counts from $4000 within its bank: bank 2 at $4000 is offset 2 * $4000 + 0 =
// $8000. A ROM0 address is its own offset.
std::size_t rom_offset(const PlacedSection& section) {
  return section.type == "ROMX" ? section.bank * 0x4000 + (section.start - 0x4000) : section.start;
}

}  // namespace

std::vector<Placement> placements_of(std::string_view source, const LinkedRom& linked,
                                     std::vector<std::string>& problems) {
  // Keywords in any case; a section's address written [$XXXX].
  static const std::regex kSection(
      R"re(^\s*SECTION\s+(?:FRAGMENT\s+|UNION\s+)?"([^"]*)"\s*,\s*(\w+)(?:\s*\[\s*\$([0-9A-Fa-f]+)\s*\])?)re",
      std::regex::icase);
  // Captures the same groups as kSection, so the loop reads either match alike: name, type and
  // address digits, the last unmatched when no address is written.
  static const std::regex kLoad(
      R"re(^\s*LOAD\s+(?:FRAGMENT\s+|UNION\s+)?"([^"]*)"\s*,\s*(\w+)(?:\s*\[\s*\$([0-9A-Fa-f]+)\s*\])?)re",
      std::regex::icase);
  static const std::regex kEndLoad(R"(^\s*ENDL\b)", std::regex::icase);
  std::vector<Placement> placements;
  const PlacedSection* container = nullptr;   // the ROM section that the lines go into
  std::map<std::string, std::size_t> loaded;  // bytes of the LOAD blocks in each container
  std::size_t begin = 0;
  while (begin < source.size()) {
    std::size_t end = source.find('\n', begin);
    if (end == std::string_view::npos) end = source.size();
    std::string line(source.substr(begin, end - begin));
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    const bool is_section = std::regex_search(line, match, kSection);
    if (!is_section && !std::regex_search(line, match, kLoad)) continue;
    const PlacedSection* placed = linked.section(match[1].str());
    if (placed == nullptr) {
      problems.push_back("the map has no section \"" + match[1].str() + "\" of: " + line);
      // Without this, the LOAD blocks that follow would get offsets in the section before.
      if (is_section) container = nullptr;
      continue;
    }
    if (is_section) container = placed;
    if (!match[3].matched) continue;  // a floating section: only a container
    Placement placement;
    placement.start = static_cast<std::uint16_t>(std::stoul(match[3].str(), nullptr, 16));
    placement.size = placed->size;
    placement.type = placed->type;
    placement.bank = placed->bank;
    placement.declared = line;
    if (placed->start != placement.start) {
      problems.push_back("rgblink put " + line + " at $" + hex4(placed->start));
    }
    if (is_section && is_rom(placed->type)) {
      placement.in_rom = true;
      placement.rom_offset = rom_offset(*placed);
    } else if (!is_section && container != nullptr && is_rom(container->type)) {
      // Blocks follow one another from the container's start: after a 1-byte block, the next gets
      // the container's offset plus 1. Only LOAD bytes are counted, so code outside the blocks
      // must not come before them.
      std::size_t& before = loaded[container->name];
      placement.in_rom = true;
      placement.rom_offset = rom_offset(*container) + before;
      before += placed->size;
    }
    placements.push_back(placement);
  }
  return placements;
}

std::vector<std::string> misplaced_lines(const std::vector<ListedLine>& lines,
                                         const std::vector<Placement>& placements,
                                         const LinkedRom& linked,
                                         std::vector<const Placement*>* found) {
  std::vector<std::string> messages;
  std::size_t current = 0;
  std::size_t end_in_current = 0;  // where the last line placed in `current` ended
  for (const ListedLine& line : lines) {
    if (line.bytes.empty()) continue;
    const std::size_t first = line.address;
    const std::size_t last = first + line.bytes.size();
    // The search runs on copies, so a line that no placement holds leaves the cursor where it was
    // and the lines after it can still be found.
    std::size_t candidate = current;
    std::size_t floor = end_in_current;
    // A line that starts before the end of the last one in a placement (the same address
    // listed again) belongs to a later placement.
    while (candidate < placements.size() &&
           !(first >= placements[candidate].start && first >= floor &&
             last <= placements[candidate].start + placements[candidate].size)) {
      ++candidate;
      // The floor belongs to the current placement; a later one may start at a lower address.
      floor = 0;
    }
    if (candidate == placements.size()) {
      messages.push_back("no section of the source holds the line: " + line.text);
      if (found != nullptr) found->push_back(nullptr);
      continue;
    }
    current = candidate;
    end_in_current = last;
    const Placement& placement = placements[current];
    if (found != nullptr) found->push_back(&placement);
    if (!placement.in_rom) {
      messages.push_back("the line is in no ROM section (" + placement.declared +
                         "): " + line.text);
      continue;
    }
    const std::size_t at = placement.rom_offset + (first - placement.start);
    std::string in_rom;
    std::string listed;
    for (std::size_t i = 0; i < line.bytes.size(); ++i) {
      if (i > 0) {
        in_rom += ' ';
        listed += ' ';
      }
      // A byte past the ROM's end becomes "--", which no listed byte equals, so the line is
      // reported instead of read out of range.
      in_rom += at + i < linked.rom.size() ? hex2(linked.rom[at + i]) : "--";
      listed += hex2(line.bytes[i]);
    }
    if (in_rom != listed) {
      char offset[16];
      std::snprintf(offset, sizeof offset, "$%05zX", at);
      messages.push_back("ROM offset " + std::string(offset) + " holds " + in_rom + " instead of " +
                         listed + " (" + placement.declared + "): " + line.text);
    }
  }
  return messages;
}

// LOAD blocks placed in RAM are not added: their bytes are already in the size of the ROM section
// that holds them.
std::size_t rom_bytes_used(const LinkedRom& linked) {
  std::size_t used = 0;
  for (const PlacedSection& section : linked.sections) {
    if (is_rom(section.type)) used += section.size;
  }
  return used;
}

// Bytes listed twice count twice.
std::size_t listed_bytes(const std::vector<ListedLine>& lines) {
  std::size_t total = 0;
  for (const ListedLine& line : lines) total += line.bytes.size();
  return total;
}

}  // namespace talvex::testing
