// What a store into $0000-$7FFF leaves selected at $4000-$7FFF, by controller, and where
// the registers of a path let a store through a pointer be known.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "converter/program/bank_state.h"

namespace talvex {
namespace {

using Mbc = BankController;

TEST(BankState, AStoreSelectsTheBankThatTheControllerMakesOfItOrNoneKnown) {
  struct Case {
    Mbc controller;
    std::uint16_t address;
    int value;   // -1: not known
    int before;  // the bank selected before
    int after;   // -1: not known
  };
  for (const Case& c : std::vector<Case>{
           {Mbc::kMbc1, 0x2000, 3, 2, 3},
           {Mbc::kMbc1, 0x3FFF, 0x23, 2, 3},     // five bits
           {Mbc::kMbc1, 0x2000, 0x20, 2, 1},     // 0 is 1
           {Mbc::kMbc1, 0x2000, -1, 2, -1},
           {Mbc::kMbc1, 0x4000, 0, 2, 2},        // the high bits left 0
           {Mbc::kMbc1, 0x4000, 1, 2, -1},       // high bits, or a RAM bank
           {Mbc::kMbc1, 0x0000, 0x0A, 2, 2},     // RAM enable
           {Mbc::kMbc1, 0x6000, 1, 2, 2},        // the mode
           {Mbc::kMbc2, 0x2100, 0x13, 2, 3},     // four bits, at bit 8 set
           {Mbc::kMbc2, 0x2000, 3, 2, 2},        // bit 8 clear: RAM enable
           {Mbc::kMbc3, 0x2000, 0, 2, 1},
           {Mbc::kMbc3, 0x2000, 0x7F, 2, 0x7F},
           {Mbc::kMbc3, 0x2000, 0x80, 2, -1},    // MBC30's eighth bit
           {Mbc::kMbc5, 0x2000, 0, 2, 0},        // bank 0 is 0
           {Mbc::kMbc5, 0x2000, 0xFF, 0x102, 0x1FF},
           {Mbc::kMbc5, 0x3000, 1, 2, 0x102},
           {Mbc::kMbc5, 0x3000, 0, 0x102, 2},
           {Mbc::kMbc5, 0x3000, 0, -1, -1},
           {Mbc::kOther, 0x2000, 3, 2, -1},
           {Mbc::kNone, 0x2000, 3, 1, 1},
           {Mbc::kUnknown, 0x2000, 3, 1, -1},
           {Mbc::kUnknown, 0x0100, 3, 1, -1},    // MBC2's
           {Mbc::kUnknown, 0x0000, 0x0A, 1, 1},
           {Mbc::kUnknown, 0x6000, 1, 1, 1},
       }) {
    EXPECT_EQ(bank_after_store(c.controller, c.address, c.value, c.before), c.after)
        << static_cast<int>(c.controller) << " $" << std::hex << c.address << " " << c.value;
  }
}

TEST(BankState, APointerStoreIsKnownWhereThePathSetThePointer) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint8_t>> code;
    int bank;  // after the code, bank 2 selected before it, on MBC5
  };
  for (const Case& c : std::vector<Case>{
           {"ld hl then ld [hl],a", {{0x21, 0x00, 0x20}, {0x3E, 0x03}, {0x77}}, 3},
           {"ld de then ld [de],a", {{0x11, 0x00, 0x20}, {0x3E, 0x04}, {0x12}}, 4},
           {"inc hl to the register", {{0x21, 0xFF, 0x1F}, {0x23}, {0x3E, 0x05}, {0x77}}, 5},
           {"ld [hl],n", {{0x21, 0x00, 0x20}, {0x36, 0x06}}, 6},
           {"ldi past RAM", {{0x21, 0x00, 0xC0}, {0x3E, 0x03}, {0x22}, {0x77}}, 2},
           {"hl not known", {{0x3E, 0x03}, {0x77}}, -1},
           {"hl made not known by pop", {{0x21, 0x00, 0xC0}, {0xE1}, {0x3E, 0x03}, {0x77}}, -1},
           {"hl made not known by ld h,a", {{0x21, 0x00, 0xC0}, {0x67}, {0x77}}, -1},
           {"inc [hl] at the register", {{0x21, 0x00, 0x20}, {0x34}}, -1},
           {"set 0,[hl] at the register", {{0x21, 0x00, 0x20}, {0xCB, 0xC6}}, -1},
           {"bit 0,[hl] reads only", {{0x21, 0x00, 0x20}, {0xCB, 0x46}}, 2},
           {"ld [n16],sp", {{0x08, 0x00, 0x20}}, -1},
       }) {
    PathRegisters registers;
    int bank = 2;
    for (const std::vector<std::uint8_t>& instruction : c.code) {
      const auto byte = [&instruction](std::size_t i) -> std::uint8_t {
        return i < instruction.size() ? instruction[i] : 0;
      };
      bank = bank_after(Mbc::kMbc5, registers.step(byte(0), byte(1), byte(2)), bank);
    }
    EXPECT_EQ(bank, c.bank) << c.what;
  }
}

}  // namespace
}  // namespace talvex
