#include "project/floating_runs.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

void FloatingRuns::take(const ListedPart& part, std::size_t line) {
  if (part.bank) return;
  if (runs_.empty() || runs_.back().index != part.run) runs_.push_back({part.run, line, {}, {}});
  for (unsigned index = 0; index < part.count; ++index) runs_.back().bytes.push_back(part.byte(index));
}

void FloatingRuns::place(std::span<const std::uint8_t> rom, ListedRom& listed, bool without_banks) {
  for (Run& run : runs_) {
    const std::boyer_moore_horspool_searcher searcher(run.bytes.begin(), run.bytes.end());
    std::size_t offset = 0;
    for (auto from = rom.begin();;) {
      const auto found = std::search(from, rom.end(), searcher);
      if (found == rom.end()) throw Error(unplaced_code_not_in_rom_message(run.first_line));
      offset = static_cast<std::size_t>(found - rom.begin());
      // Within one bank, and over no byte that another section holds.
      bool free = offset / kRomBankSize == (offset + run.bytes.size() - 1) / kRomBankSize;
      for (std::size_t at = offset; free && at < offset + run.bytes.size(); ++at) {
        free = !listed.is_listed(at);
      }
      if (free) break;
      from = found + 1;
    }
    listed.mark(offset, run.bytes);
    const std::size_t bank = offset / kRomBankSize;
    char text[64];
    if (bank == 0 || (bank == 1 && without_banks)) {
      std::snprintf(text, sizeof text, ", ROM0[$%04zX]", offset);
    } else {
      std::snprintf(text, sizeof text, ", ROMX[$%04zX], BANK[%zu]", 0x4000 + offset % kRomBankSize,
                    bank);
    }
    run.place = text;
  }
}

std::string FloatingRuns::placed_line(std::string_view writer_line) {
  if (opened_ >= runs_.size() || runs_[opened_].place.empty()) return std::string(writer_line);
  // The section's name, as the writer gave it, then its place.
  const std::size_t name_end = writer_line.find('"', writer_line.find('"') + 1);
  return std::string(writer_line.substr(0, name_end + 1)) + runs_[opened_++].place;
}

}  // namespace talvex
