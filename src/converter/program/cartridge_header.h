#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace talvex {

// The cartridge header at $0100-$014F, the one table of its fields: where each starts,
// how many bytes it has, the name that maintainers give it and what a comment calls it.
struct HeaderField {
  std::uint16_t address;
  std::uint8_t length;
  std::string_view name;
  std::string_view meaning;
};

inline constexpr std::uint16_t kHeaderStart = 0x0100;
inline constexpr std::uint16_t kHeaderEnd = 0x0150;
// The entry, code: the processor starts at $0100.
inline constexpr std::uint16_t kEntryAddress = 0x0100;
inline constexpr std::uint16_t kLogoAddress = 0x0104;
inline constexpr std::uint16_t kTitleAddress = 0x0134;
inline constexpr std::uint16_t kCgbFlagAddress = 0x0143;
inline constexpr std::uint16_t kNewLicenseeAddress = 0x0144;
inline constexpr std::uint16_t kSgbFlagAddress = 0x0146;
inline constexpr std::uint16_t kCartridgeTypeAddress = 0x0147;
inline constexpr std::uint16_t kRomSizeAddress = 0x0148;
inline constexpr std::uint16_t kRamSizeAddress = 0x0149;
inline constexpr std::uint16_t kDestinationAddress = 0x014A;
inline constexpr std::uint16_t kOldLicenseeAddress = 0x014B;
inline constexpr std::uint16_t kVersionAddress = 0x014C;

inline constexpr std::array kHeaderFields = {
    HeaderField{kLogoAddress, 48, "HeaderLogo", "boot logo"},
    HeaderField{kTitleAddress, 15, "HeaderTitle", "title"},
    HeaderField{kCgbFlagAddress, 1, "HeaderCGBFlag", "CGB flag"},
    HeaderField{kNewLicenseeAddress, 2, "HeaderNewLicenseeCode", "new licensee code"},
    HeaderField{kSgbFlagAddress, 1, "HeaderSGBFlag", "SGB flag"},
    HeaderField{kCartridgeTypeAddress, 1, "HeaderCartridgeType", "cartridge type"},
    HeaderField{kRomSizeAddress, 1, "HeaderROMSize", "ROM size"},
    HeaderField{kRamSizeAddress, 1, "HeaderRAMSize", "RAM size"},
    HeaderField{kDestinationAddress, 1, "HeaderDestinationCode", "destination"},
    HeaderField{kOldLicenseeAddress, 1, "HeaderOldLicenseeCode", "old licensee code"},
    HeaderField{kVersionAddress, 1, "HeaderMaskROMVersion", "version"},
    HeaderField{0x014D, 1, "HeaderChecksum", "header checksum"},
    HeaderField{0x014E, 2, "HeaderGlobalChecksum", "global checksum"},
};

// The places the processor goes to by itself, or that rst reaches, and their usual names.
struct VectorName {
  std::uint16_t address;
  std::string_view name;
  bool interrupt;
};

inline constexpr std::array kVectorNames = {
    VectorName{0x0000, "RST_00", false},
    VectorName{0x0008, "RST_08", false},
    VectorName{0x0010, "RST_10", false},
    VectorName{0x0018, "RST_18", false},
    VectorName{0x0020, "RST_20", false},
    VectorName{0x0028, "RST_28", false},
    VectorName{0x0030, "RST_30", false},
    VectorName{0x0038, "RST_38", false},
    VectorName{0x0040, "VBlankInterrupt", true},
    VectorName{0x0048, "LCDCInterrupt", true},
    VectorName{0x0050, "TimerOverflowInterrupt", true},
    VectorName{0x0058, "SerialTransferCompleteInterrupt", true},
    VectorName{0x0060, "JoypadTransitionInterrupt", true},
    VectorName{0x0100, "Entry", false},
};

// The bank controller of a cartridge: it decides what a store to $0000-$7FFF selects.
// kUnknown where no cartridge type is known.
enum class BankController : std::uint8_t { kNone, kMbc1, kMbc2, kMbc3, kMbc5, kOther, kUnknown };

// Whether the controller is known to switch ROM banks.
[[nodiscard]] constexpr bool switches_banks(BankController controller) noexcept {
  return controller != BankController::kNone && controller != BankController::kUnknown;
}

struct CartridgeType {
  std::uint8_t code;
  std::string_view name;
  BankController controller;
};

inline constexpr std::array kCartridgeTypes = {
    CartridgeType{0x00, "ROM", BankController::kNone},
    CartridgeType{0x01, "MBC1", BankController::kMbc1},
    CartridgeType{0x02, "MBC1+RAM", BankController::kMbc1},
    CartridgeType{0x03, "MBC1+RAM+BATTERY", BankController::kMbc1},
    CartridgeType{0x05, "MBC2", BankController::kMbc2},
    CartridgeType{0x06, "MBC2+BATTERY", BankController::kMbc2},
    CartridgeType{0x08, "ROM+RAM", BankController::kNone},
    CartridgeType{0x09, "ROM+RAM+BATTERY", BankController::kNone},
    CartridgeType{0x0B, "MMM01", BankController::kOther},
    CartridgeType{0x0C, "MMM01+RAM", BankController::kOther},
    CartridgeType{0x0D, "MMM01+RAM+BATTERY", BankController::kOther},
    CartridgeType{0x0F, "MBC3+TIMER+BATTERY", BankController::kMbc3},
    CartridgeType{0x10, "MBC3+TIMER+RAM+BATTERY", BankController::kMbc3},
    CartridgeType{0x11, "MBC3", BankController::kMbc3},
    CartridgeType{0x12, "MBC3+RAM", BankController::kMbc3},
    CartridgeType{0x13, "MBC3+RAM+BATTERY", BankController::kMbc3},
    CartridgeType{0x19, "MBC5", BankController::kMbc5},
    CartridgeType{0x1A, "MBC5+RAM", BankController::kMbc5},
    CartridgeType{0x1B, "MBC5+RAM+BATTERY", BankController::kMbc5},
    CartridgeType{0x1C, "MBC5+RUMBLE", BankController::kMbc5},
    CartridgeType{0x1D, "MBC5+RUMBLE+RAM", BankController::kMbc5},
    CartridgeType{0x1E, "MBC5+RUMBLE+RAM+BATTERY", BankController::kMbc5},
    CartridgeType{0x20, "MBC6", BankController::kOther},
    CartridgeType{0x22, "MBC7+SENSOR+RUMBLE+RAM+BATTERY", BankController::kOther},
    CartridgeType{0xFC, "POCKET CAMERA", BankController::kOther},
    CartridgeType{0xFD, "BANDAI TAMA5", BankController::kOther},
    CartridgeType{0xFE, "HuC3", BankController::kOther},
    CartridgeType{0xFF, "HuC1+RAM+BATTERY", BankController::kOther},
};

[[nodiscard]] constexpr const CartridgeType* cartridge_type(std::uint8_t code) noexcept {
  for (const CartridgeType& type : kCartridgeTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

// The type whose name is `name` (as --mbc takes it), if any.
[[nodiscard]] constexpr const CartridgeType* cartridge_type_named(std::string_view name) noexcept {
  for (const CartridgeType& type : kCartridgeTypes) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

}  // namespace talvex
