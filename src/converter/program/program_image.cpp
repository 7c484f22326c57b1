#include "converter/program/program_image.h"

namespace talvex {

ProgramImage::Slot& ProgramImage::made_slot(std::uint16_t address, unsigned copy) {
  if (copy == 0) {
    std::unique_ptr<Slot>& home = home_[address >> 14];
    if (!home) home = std::make_unique<Slot>();
    return *home;
  }
  if (romx_.size() <= copy) romx_.resize(copy + 1);
  if (!romx_[copy]) romx_[copy] = std::make_unique<Slot>();
  return *romx_[copy];
}

void ProgramImage::close_run(std::uint32_t start, std::uint32_t end, unsigned copy) {
  if (start >= end) return;
  Slot& held = made_slot(static_cast<std::uint16_t>(start), copy);
  held.set(kRunStart, static_cast<std::uint16_t>(start));
  for (std::uint32_t a = start; a < end; ++a) {
    const auto address = static_cast<std::uint16_t>(a);
    held.bytes[address & (kSlotSize - 1)] = staged_[address];
    held.set(kListed, address);
  }
}

void ProgramImage::mark_stops() noexcept {
  for_each_slot([](Slot& held, std::uint16_t, unsigned) {
    for (std::size_t word = 0; word < kSlotSize / 64; ++word) {
      held.bits[kStop][word] = ~held.bits[kListed][word] | held.bits[kRunStart][word] |
                               held.bits[kLabel][word] | held.bits[kCode][word] |
                               held.bits[kWord][word];
    }
  });
}

}  // namespace talvex
