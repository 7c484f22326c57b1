#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rgbds.h"

namespace talvex::testing {

// A bank and an address.
using Place = std::pair<unsigned, std::uint16_t>;

// The offset of `place` in a ROM file.
[[nodiscard]] std::size_t rom_offset(const Place& place);

// The labels of a symbol file: "BB:AAAA Name" lines.
[[nodiscard]] std::multimap<Place, std::string> labels_of(const std::string& symbols);

// What a program truly holds: its instructions, its data bytes, and the places that its
// code branches to, names with ld hl,n16, or a table's words point to.
struct Truth {
  std::set<Place> instructions;
  std::set<Place> data;
  std::set<Place> targets;

  // Notes `target`, of an instruction or table word in `bank`: in that bank or, from
  // bank 0, in any of the `banks`.
  void add_target(unsigned bank, std::uint16_t target, unsigned banks);
  // Notes the instruction at `place` of `rom` and its target; gives its length.
  unsigned add_instruction(const std::vector<std::uint8_t>& rom, const Place& place, unsigned banks);
};

// The truth of a program from its own source files, `files`: each statement of a ROM
// section placed where the map's `sections` put that section and the symbol file's
// `labels` put its labels. An instruction takes the length its bytes in `rom` have;
// data (db, dw, ds, INCBIN) runs to the next label. Where a label does not stand where
// the instructions before it end, or an instruction follows data with no label between,
// the source was not understood: `faults` says where.
[[nodiscard]] Truth truth_of_source(const std::vector<std::filesystem::path>& files,
                                    const std::vector<PlacedSection>& sections,
                                    const std::multimap<Place, std::string>& labels,
                                    const std::vector<std::uint8_t>& rom,
                                    std::vector<std::string>& faults);

}  // namespace talvex::testing
