#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace talvex {

// A register of the Game Boy's hardware, mapped at an address of $FF00-$FF7F or at
// $FFFF, by the name that the widely used hardware include gives it.
struct HardwareRegister {
  std::uint16_t address;
  std::string_view name;
};

// The registers that the modern form names by default, in ascending order of address:
// joypad, serial, timer, interrupts, sound, LCD, and the colour models' registers.
inline constexpr std::array kHardwareRegisters = {
    HardwareRegister{0xFF00, "rP1"},    HardwareRegister{0xFF01, "rSB"},
    HardwareRegister{0xFF02, "rSC"},    HardwareRegister{0xFF04, "rDIV"},
    HardwareRegister{0xFF05, "rTIMA"},  HardwareRegister{0xFF06, "rTMA"},
    HardwareRegister{0xFF07, "rTAC"},   HardwareRegister{0xFF0F, "rIF"},
    HardwareRegister{0xFF10, "rNR10"},  HardwareRegister{0xFF11, "rNR11"},
    HardwareRegister{0xFF12, "rNR12"},  HardwareRegister{0xFF13, "rNR13"},
    HardwareRegister{0xFF14, "rNR14"},  HardwareRegister{0xFF16, "rNR21"},
    HardwareRegister{0xFF17, "rNR22"},  HardwareRegister{0xFF18, "rNR23"},
    HardwareRegister{0xFF19, "rNR24"},  HardwareRegister{0xFF1A, "rNR30"},
    HardwareRegister{0xFF1B, "rNR31"},  HardwareRegister{0xFF1C, "rNR32"},
    HardwareRegister{0xFF1D, "rNR33"},  HardwareRegister{0xFF1E, "rNR34"},
    HardwareRegister{0xFF20, "rNR41"},  HardwareRegister{0xFF21, "rNR42"},
    HardwareRegister{0xFF22, "rNR43"},  HardwareRegister{0xFF23, "rNR44"},
    HardwareRegister{0xFF24, "rNR50"},  HardwareRegister{0xFF25, "rNR51"},
    HardwareRegister{0xFF26, "rNR52"},  HardwareRegister{0xFF40, "rLCDC"},
    HardwareRegister{0xFF41, "rSTAT"},  HardwareRegister{0xFF42, "rSCY"},
    HardwareRegister{0xFF43, "rSCX"},   HardwareRegister{0xFF44, "rLY"},
    HardwareRegister{0xFF45, "rLYC"},   HardwareRegister{0xFF46, "rDMA"},
    HardwareRegister{0xFF47, "rBGP"},   HardwareRegister{0xFF48, "rOBP0"},
    HardwareRegister{0xFF49, "rOBP1"},  HardwareRegister{0xFF4A, "rWY"},
    HardwareRegister{0xFF4B, "rWX"},    HardwareRegister{0xFF4D, "rKEY1"},
    HardwareRegister{0xFF4F, "rVBK"},   HardwareRegister{0xFF51, "rHDMA1"},
    HardwareRegister{0xFF52, "rHDMA2"}, HardwareRegister{0xFF53, "rHDMA3"},
    HardwareRegister{0xFF54, "rHDMA4"}, HardwareRegister{0xFF55, "rHDMA5"},
    HardwareRegister{0xFF56, "rRP"},    HardwareRegister{0xFF68, "rBCPS"},
    HardwareRegister{0xFF69, "rBCPD"},  HardwareRegister{0xFF6A, "rOCPS"},
    HardwareRegister{0xFF6B, "rOCPD"},  HardwareRegister{0xFF70, "rSVBK"},
    HardwareRegister{0xFF76, "rPCM12"}, HardwareRegister{0xFF77, "rPCM34"},
    HardwareRegister{0xFFFF, "rIE"},
};

static_assert(
    [] {
      for (std::size_t i = 1; i < kHardwareRegisters.size(); ++i) {
        if (kHardwareRegisters[i - 1].address >= kHardwareRegisters[i].address) return false;
      }
      return true;
    }(),
    "the registers stand in ascending order of address, one an address");

// The name of the register at `address`, or empty when none is mapped there.
[[nodiscard]] constexpr std::string_view hardware_register_name(std::uint16_t address) noexcept {
  for (const HardwareRegister& hardware_register : kHardwareRegisters) {
    if (hardware_register.address == address) return hardware_register.name;
  }
  return {};
}

}  // namespace talvex
