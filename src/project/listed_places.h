#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "converter/program/address_facts.h"
#include "converter/program/run_list.h"
#include "converter/text/listed_bytes.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

// Bytes of one listing line that lie in one region, of one copy, and where the ROM holds
// them: `bank` is the ROM bank of a placed copy of ROM (bank 0 at $0000-$3FFF, and at
// $4000-$7FFF in a program without banks), nothing for bytes with no place of their own
// (code listed in RAM, copies without a bank).
struct ListedPart {
  std::uint16_t address = 0;
  unsigned copy = 0;
  std::optional<unsigned> bank;
  std::uint32_t bytes = 0;  // the first in the lowest 8 bits
  std::uint8_t count = 0;
  std::size_t run = 0;  // the index of its run, in the listing's order

  // Where the byte at `address` + `index` is in the ROM, for a part with a bank.
  [[nodiscard]] std::size_t rom_offset(unsigned index) const noexcept {
    const std::size_t at = address + index;
    return *bank == 0 ? at : std::size_t{*bank} * 0x4000 + (at - 0x4000);
  }
  [[nodiscard]] std::uint8_t byte(unsigned index) const noexcept {
    return static_cast<std::uint8_t>(bytes >> (8 * index));
  }
};

// Follows the runs of a listing whose first pass `facts` holds, line by line as the
// modern writer's second pass does, and gives the parts of each instruction line: a line
// that runs past its region's end is two.
class ListedPlaces {
 public:
  explicit ListedPlaces(const AddressFacts& facts) noexcept : facts_(facts), runs_(facts.runs()) {}

  template <class Visit>
  void take(std::string_view listing_line, Visit&& visit) {
    ListedBytes listed;
    if (!read_listed_bytes(listing_line, listed)) return;
    if (!run_end_.continued_by(listed.address)) {
      run_end_.start(listed.address);
      next_run(listed.address);
    }
    const std::uint8_t head = bytes_in_region(listed);
    visit(part(listed.address, listed.bytes, head));
    if (head < listed.count) {
      const auto rest = static_cast<std::uint16_t>(listed.address + head);
      run_end_.start(rest);
      next_run(rest);
      visit(part(rest, listed.bytes >> (8 * head), static_cast<std::uint8_t>(listed.count - head)));
    }
    run_end_.lines_end = std::uint32_t{listed.address} + listed.count;
  }

 private:
  // The copy of the run that starts at `start`, as the first pass found it, and its bank:
  // a run lies in one region.
  void next_run(std::uint16_t start) {
    const std::optional<unsigned> copy = runs_.next(start);
    // A listing that changed between the passes has other runs.
    if (!copy) throw Error(std::string(kListingChangedMessage));
    copy_ = *copy;
    ++run_;
    bank_ = std::nullopt;
    const Region region = region_of(start);
    if (region == Region::kRom0 && copy_ == 0) {
      bank_ = 0;
    } else if (region == Region::kRomx) {
      bank_ = facts_.banks().without_banks()
                  ? (copy_ == 0 ? std::optional<unsigned>(0) : std::nullopt)
                  : facts_.banks().bank_of_copy(copy_);
    }
  }

  [[nodiscard]] ListedPart part(std::uint16_t address, std::uint32_t bytes,
                                std::uint8_t count) const noexcept {
    return {address, copy_, bank_, bytes, count, run_ - 1};
  }

  const AddressFacts& facts_;
  RunList::Reader runs_;
  RunEnd run_end_;
  std::size_t run_ = 0;
  unsigned copy_ = 0;
  std::optional<unsigned> bank_;
};

}  // namespace talvex
