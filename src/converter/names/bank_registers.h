#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "converter/program/cartridge_header.h"

namespace talvex {

// A register of a cartridge's bank controller: a store anywhere in [start, end) reaches
// it. Named as the widely used hardware include names them; `include` says whether the
// include of that name defines it (the others are defined by a DEF line even with it).
struct BankRegister {
  BankController controller;
  std::uint16_t start;
  std::uint16_t end;
  std::string_view name;
  bool include;
};

inline constexpr std::array kBankRegisters = {
    BankRegister{BankController::kMbc1, 0x0000, 0x2000, "rRAMG", true},
    BankRegister{BankController::kMbc1, 0x2000, 0x4000, "rROMB0", true},
    BankRegister{BankController::kMbc1, 0x4000, 0x6000, "rRAMB", true},
    BankRegister{BankController::kMbc3, 0x0000, 0x2000, "rRAMG", true},
    BankRegister{BankController::kMbc3, 0x2000, 0x4000, "rROMB0", true},
    BankRegister{BankController::kMbc3, 0x4000, 0x6000, "rRAMB", true},
    BankRegister{BankController::kMbc3, 0x6000, 0x8000, "rRTCLATCH", false},
    BankRegister{BankController::kMbc5, 0x0000, 0x2000, "rRAMG", true},
    BankRegister{BankController::kMbc5, 0x2000, 0x3000, "rROMB0", true},
    BankRegister{BankController::kMbc5, 0x3000, 0x4000, "rROMB1", true},
    BankRegister{BankController::kMbc5, 0x4000, 0x6000, "rRAMB", true},
};

// The address a register's name stands for: the first of its range.
[[nodiscard]] constexpr const BankRegister* bank_register(BankController controller,
                                                          std::uint16_t address) noexcept {
  for (const BankRegister& reg : kBankRegisters) {
    if (reg.controller == controller && address >= reg.start && address < reg.end) return &reg;
  }
  return nullptr;
}

}  // namespace talvex
