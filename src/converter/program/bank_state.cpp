#include "converter/program/bank_state.h"

#include "converter/program/traced_item.h"

namespace talvex {

int bank_after_store(BankController controller, std::uint16_t address, int value,
                     int bank) noexcept {
  if (address >= 0x8000) return bank;
  const bool low_register = address >= 0x2000 && address < 0x4000;
  switch (controller) {
    case BankController::kNone:
      return bank;
    case BankController::kMbc1:
      if (low_register) {
        if (value < 0) return -1;
        return (value & 0x1F) == 0 ? 1 : value & 0x1F;
      }
      // $4000-$5FFF: the high bits of the ROM bank in a ROM of over 512 KB, or the RAM bank.
      if (address >= 0x4000 && address < 0x6000) return value == 0 ? bank : -1;
      return bank;
    case BankController::kMbc2:
      if (address >= 0x4000 || (address & 0x100) == 0) return bank;
      if (value < 0) return -1;
      return (value & 0x0F) == 0 ? 1 : value & 0x0F;
    case BankController::kMbc3:
      if (!low_register) return bank;
      // MBC30 takes the eighth bit, MBC3 not: no bank is known from it.
      if (value < 0 || value >= 0x80) return -1;
      return value == 0 ? 1 : value;
    case BankController::kMbc5:
      if (address >= 0x2000 && address < 0x3000) {
        if (value < 0) return -1;
        return (bank >= 0 ? bank & 0x100 : 0) | value;
      }
      if (address >= 0x3000 && address < 0x4000) {
        if (value < 0 || bank < 0) return -1;
        return (bank & 0xFF) | (value & 1) << 8;
      }
      return bank;
    case BankController::kOther:
      return -1;
    case BankController::kUnknown:
      // The ROM bank registers of MBC1, MBC3 and MBC5, the high bits of MBC1's, MBC2's.
      return low_register || (address >= 0x4000 && address < 0x6000) ||
                     (address < 0x4000 && (address & 0x100) != 0)
                 ? -1
                 : bank;
  }
  return -1;
}

namespace {

// Where a pointer register, -1 where not known, points after a step of `by`.
int stepped(int pointer, int by) noexcept {
  return pointer < 0 ? -1 : (pointer + by) & 0xFFFF;
}

}  // namespace

RomStore PathRegisters::step(std::uint8_t opcode, std::uint8_t low, std::uint8_t high) noexcept {
  RomStore store;
  // The pair that register `reg` (b, c, d, e, h, l: 0 to 5; a and [hl] pass) is half of
  // is no longer known.
  const auto forget_pair_of = [this](unsigned reg) {
    int* const pairs[] = {&bc, &de, &hl};
    if (reg < 6) *pairs[reg >> 1] = -1;
  };
  const auto through = [&store](int pointer, int value) {
    if (pointer >= 0x8000) return;
    store.made = true;
    store.where_known = pointer >= 0;
    store.address = static_cast<std::uint16_t>(pointer < 0 ? 0 : pointer);
    store.value = value;
  };
  const int word = low | high << 8;
  switch (opcode) {
    case 0xEA:
      if (word < 0x8000) store = {true, true, static_cast<std::uint16_t>(word), a};
      break;
    case 0x08:
      if (word < 0x8000) store = {true, true, static_cast<std::uint16_t>(word), -1};
      break;
    case 0x02: through(bc, a); break;
    case 0x12: through(de, a); break;
    case 0x22: through(hl, a); hl = stepped(hl, 1); break;
    case 0x32: through(hl, a); hl = stepped(hl, -1); break;
    case 0x36: through(hl, low); break;
    case 0x34: case 0x35: through(hl, -1); break;
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x75:
      through(hl, -1);
      break;
    case 0x74: through(hl, hl < 0 ? -1 : hl >> 8); break;
    case 0x77: through(hl, a); break;
    case 0xCB:
      // Rotations, shifts, res and set of [hl] write it back; bit only reads.
      if ((low & 7) == 6 && (low < 0x40 || low >= 0x80)) through(hl, -1);
      break;
    default:
      break;
  }
  // The pointers.
  switch (opcode) {
    case 0x01: bc = word; break;
    case 0x11: de = word; break;
    case 0x21: hl = word; break;
    case 0x03: bc = stepped(bc, 1); break;
    case 0x13: de = stepped(de, 1); break;
    case 0x23: case 0x2A: hl = stepped(hl, 1); break;
    case 0x0B: bc = stepped(bc, -1); break;
    case 0x1B: de = stepped(de, -1); break;
    case 0x2B: case 0x3A: hl = stepped(hl, -1); break;
    case 0x04: case 0x05: case 0x06: case 0x0C: case 0x0D: case 0x0E: case 0xC1: bc = -1; break;
    case 0x14: case 0x15: case 0x16: case 0x1C: case 0x1D: case 0x1E: case 0xD1: de = -1; break;
    case 0x24: case 0x25: case 0x26: case 0x2C: case 0x2D: case 0x2E: case 0xE1:
    case 0x09: case 0x19: case 0x29: case 0x39: case 0xF8:
      hl = -1;
      break;
    case 0xCB:
      if (low < 0x40 || low >= 0x80) forget_pair_of(low & 7);
      break;
    default:
      // ld r,r' into b, c, d, e, h or l.
      if (opcode >= 0x40 && opcode < 0x80 && opcode != 0x76) forget_pair_of((opcode >> 3) & 7);
      break;
  }
  if (opcode == 0x3E) {
    a = low;
  } else if (opcode == 0xAF) {
    a = 0;
  } else if (!keeps_a(opcode)) {
    a = -1;
  }
  return store;
}

}  // namespace talvex
