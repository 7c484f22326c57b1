#pragma once

#include <cstdint>

#include "converter/program/cartridge_header.h"

namespace talvex {

// The ROM bank at $4000-$7FFF after a store of `value` (-1: not known) to `address` of
// $0000-$7FFF, with `bank` selected before it (-1: not known); -1 where it is not known.
// Only what the controller is known to do keeps a bank known: with the cartridge type
// not known, a store where any controller has a ROM bank register selects a bank not
// known; the high bits that no store of the path set are taken as at power on (0).
[[nodiscard]] int bank_after_store(BankController controller, std::uint16_t address, int value,
                                   int bank) noexcept;

// Whether a store to `address` may change the ROM bank at $4000-$7FFF.
[[nodiscard]] inline bool may_select_rom_bank(BankController controller,
                                              std::uint16_t address) noexcept {
  constexpr int kAnyBank = 0x7FFF;
  return address < 0x8000 && bank_after_store(controller, address, -1, kAnyBank) != kAnyBank;
}

// A store into $0000-$7FFF that an instruction makes, where it is known (else at any
// address of it), and the value stored (-1: not known).
struct RomStore {
  bool made = false;
  bool where_known = false;
  std::uint16_t address = 0;
  int value = -1;
};

// What a path of instructions holds, as far as a bank switch needs it: a and the
// pointers bc, de and hl, each -1 where not known. An instruction that may write a
// register in another way than those followed here makes it not known.
struct PathRegisters {
  int a = -1;
  int bc = -1;
  int de = -1;
  int hl = -1;

  // Takes the instruction `opcode` with its operand bytes `low`, `high` (and, after the
  // CB prefix, `low` the second opcode); gives the store into $0000-$7FFF that it makes.
  // A call or rst is the caller's: it leaves every register not known.
  RomStore step(std::uint8_t opcode, std::uint8_t low, std::uint8_t high) noexcept;
  void forget() noexcept { a = bc = de = hl = -1; }
};

// The bank that `store` leaves selected, `bank` selected before it.
[[nodiscard]] inline int bank_after(BankController controller, const RomStore& store,
                                    int bank) noexcept {
  if (!store.made) return bank;
  if (!store.where_known) return controller == BankController::kNone ? bank : -1;
  return bank_after_store(controller, store.address, store.value, bank);
}

}  // namespace talvex
