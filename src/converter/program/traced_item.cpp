#include "converter/program/traced_item.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "converter/modern/instruction_forms.h"
#include "converter/text/byte_lanes.h"

namespace talvex {

unsigned instruction_length(std::uint8_t opcode) noexcept {
  const InstructionForm& form = instruction_form(opcode);
  if (form.operand == OperandBytes::kMissing) return 0;
  return form.operand == OperandBytes::kPrefix ? 2 : form.length;
}

bool keeps_a(std::uint8_t opcode) noexcept {
  switch (opcode) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06:
    case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x11: case 0x12: case 0x13:
    case 0x14: case 0x15: case 0x16: case 0x1B: case 0x1C: case 0x1D: case 0x1E:
    case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x2B:
    case 0x2C: case 0x2D: case 0x2E: case 0x31: case 0x32: case 0x33: case 0x34:
    case 0x35: case 0x36: case 0x3B: case 0x77: case 0xC5: case 0xD5: case 0xE5:
    case 0xF5: case 0xE0: case 0xE2: case 0xEA: case 0xF3: case 0xFB: case 0x08: case 0xF8:
    case 0xF9:
      return true;
    default:
      // ld r,r' into any register but a.
      return opcode >= 0x40 && opcode < 0x80 && opcode != 0x76 && ((opcode >> 3) & 7) != 7;
  }
}

namespace {

using Slot = ProgramImage::Slot;

// Whether an item that started before `address` must end before it.
bool ends_before(const Slot& slot, std::uint32_t address, std::uint32_t end) noexcept {
  return address >= end || slot.stops_at(static_cast<std::uint16_t>(address));
}

// How many printable bytes from `address` on stand in one item.
unsigned printable_run(const Slot& slot, std::uint32_t address, std::uint32_t end) noexcept {
  unsigned run = 0;
  while (run < kLongestText && is_printable(slot.byte(static_cast<std::uint16_t>(address + run))) &&
         (run == 0 || !ends_before(slot, address + run, end))) {
    ++run;
  }
  return run;
}

// The places from an address on, kLook of them, a bit each (bit i: the address + i):
// where an item that started before must end (ends_before), which bytes are printable,
// and which are printable where no item must end.
constexpr unsigned kLook = 16;
static_assert(kDataLineBytes + kShortestText <= kLook);
struct DataLook {
  std::uint32_t stops;
  std::uint32_t printable;
  std::uint32_t printable_inside;
};

DataLook data_look(const Slot& slot, std::uint16_t address, std::uint32_t end) noexcept {
  const std::size_t at = address & (ProgramImage::kSlotSize - 1);
  constexpr std::size_t kWords = ProgramImage::kSlotSize / 64;
  const std::size_t word = at >> 6;
  const unsigned shift = at & 63;
  std::uint64_t stops = slot.stops(word) >> shift;
  if (shift != 0 && word + 1 < kWords) stops |= slot.stops(word + 1) << (64 - shift);
  // Past the region's end (which a slot's end is too): bytes read there are another
  // place's, and never count, as an item ends before them.
  const std::uint32_t left = end - address;
  if (left < kLook) stops |= ~((std::uint64_t{1} << left) - 1);
  std::uint32_t printable = 0;
  if (at % ProgramImage::kBytePageSize + kLook <= ProgramImage::kBytePageSize) {
    static_assert(kLook == 16);
    printable = printable_bytes(slot.bytes_at(at));
  } else {
    for (unsigned i = 0; i < kLook; ++i) {
      printable |= std::uint32_t{is_printable(slot.byte(static_cast<std::uint16_t>(address + i)))} << i;
    }
  }
  const auto stop_bits = static_cast<std::uint32_t>(stops & ((std::uint64_t{1} << kLook) - 1));
  return {stop_bits, printable, printable & ~stop_bits};
}

}  // namespace

TracedItem traced_item(const Slot& slot, std::uint16_t address) noexcept {
  const std::uint32_t end = region_end(address);
  // The first byte past the item's first that another item must start at, up to `most`.
  const auto reach = [&](unsigned most) {
    unsigned length = 1;
    while (length < most && !ends_before(slot, address + length, end)) ++length;
    return length;
  };
  if (slot.get(ProgramImage::kCode, address)) {
    const unsigned length = instruction_length(slot.byte(address));
    const unsigned whole = reach(length);
    // A label inside a reached instruction splits it into bytes around the label.
    if (whole == length) return {TracedItem::Kind::kInstruction, static_cast<std::uint8_t>(length)};
    return {TracedItem::Kind::kBytes, static_cast<std::uint8_t>(whole)};
  }
  if (slot.get(ProgramImage::kWord, address)) {
    const unsigned length = reach(2);
    return {length == 2 ? TracedItem::Kind::kWord : TracedItem::Kind::kBytes,
            static_cast<std::uint8_t>(length)};
  }
  if (!slot.text_marks.empty() && slot.in_text_mark(address)) {
    // Marked text: every printable byte is text, the others bytes.
    if (const unsigned text = printable_run(slot, address, end); text != 0) {
      return {TracedItem::Kind::kText, static_cast<std::uint8_t>(text)};
    }
    unsigned length = 1;
    while (length < kDataLineBytes && !ends_before(slot, address + length, end) &&
           !is_printable(slot.byte(static_cast<std::uint16_t>(address + length)))) {
      ++length;
    }
    return {TracedItem::Kind::kBytes, static_cast<std::uint8_t>(length)};
  }
  // Data, nearly every item of a program: where text starts, and where the item must end,
  // read as masks of the places from `address` on (a bit each), not place by place.
  const DataLook look = data_look(slot, address, end);
  // Bit i: a text of kShortestText bytes or more starts at address + i (printable_run).
  std::uint32_t texts = look.printable;
  for (unsigned i = 1; i < kShortestText; ++i) texts &= look.printable_inside >> i;
  if ((texts & 1U) != 0) {
    return {TracedItem::Kind::kText, static_cast<std::uint8_t>(printable_run(slot, address, end))};
  }
  // The first place past the first where a text starts or the item must end, at most
  // kDataLineBytes on.
  const std::uint32_t ends = ((look.stops | texts) & ~1U) | 1U << kDataLineBytes;
  return {TracedItem::Kind::kBytes, static_cast<std::uint8_t>(std::countr_zero(ends))};
}

}  // namespace talvex
