#include "converter/program/program_image.h"

#include <algorithm>
#include <cstring>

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

void ProgramImage::Slot::set_range(Bit bit, std::size_t first, std::size_t end) {
  Plane& plane = made_plane(bit);
  for (std::size_t at = first; at < end;) {
    const std::size_t word = at >> 6;
    const std::size_t word_end = std::min(end, (word + 1) << 6);
    const std::size_t count = word_end - at;
    const std::uint64_t ones = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    plane[word] |= ones << (at & 63);
    at = word_end;
  }
}

void ProgramImage::close_run(std::uint32_t start, std::uint32_t end, unsigned copy) {
  if (start >= end) return;
  Slot& held = made_slot(static_cast<std::uint16_t>(start), copy);
  held.set(kRunStart, static_cast<std::uint16_t>(start));
  // A run lies in one region, and so in one slot.
  const std::size_t first = start & (kSlotSize - 1);
  held.keep_bytes(first, staged_.data() + start, end - start);
  held.set_range(kListed, first, first + (end - start));
}

void ProgramImage::Slot::keep_bytes(std::size_t at, const std::uint8_t* from, std::size_t count) {
  while (count != 0) {
    const std::size_t page = at / kBytePageSize;
    const std::size_t in_page = at % kBytePageSize;
    const std::size_t taken = std::min(count, kBytePageSize - in_page);
    if (!made_pages_[page]) {
      made_pages_[page] = std::make_unique<BytePage>();
      byte_pages_[page] = made_pages_[page].get();
    }
    std::memcpy(made_pages_[page]->data() + in_page, from, taken);
    at += taken;
    from += taken;
    count -= taken;
  }
}

}  // namespace talvex
