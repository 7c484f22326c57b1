#include "converter/modern/header_comments.h"

#include <array>
#include <string_view>

#include "converter/program/cartridge_header.h"
#include "converter/text/hex_digits.h"

namespace talvex {

namespace {

std::string hex(unsigned value, int digits) {
  std::array<char, 4> text{};
  write_hex(text.data(), value, digits);
  std::string written = "$";
  written.append(text.data(), static_cast<std::size_t>(digits));
  return written;
}

// A flag's byte as "0x" and two hex digits: what rgbfix reads, and what neither make nor
// a shell expands.
std::string flag_byte(std::uint8_t value) { return "0x" + hex(value, 2).substr(1); }

std::uint8_t at(const ProgramImage::Slot& slot, std::uint16_t address) {
  return slot.byte(address);
}

// The title's text: its printable bytes up to the first zero, when only zeros follow.
bool title_text(std::span<const std::uint8_t, kHeaderEnd> header, std::string& text) {
  const HeaderField& title = kHeaderFields[1];
  bool ended = false;
  for (unsigned i = 0; i < title.length; ++i) {
    const std::uint8_t byte = header[title.address + i];
    if (byte == 0) {
      ended = true;
    } else if (ended || byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') {
      return false;
    } else {
      text += static_cast<char>(byte);
    }
  }
  return true;
}

std::string meaning_of(const ProgramImage::Slot& slot, const HeaderField& field) {
  const std::uint8_t value = at(slot, field.address);
  switch (field.address) {
    case kCgbFlagAddress:
      return value == 0xC0 ? "CGB only" : value == 0x80 ? "CGB compatible" : "no CGB functions";
    case kSgbFlagAddress:
      return value == 0x03 ? "SGB functions" : "no SGB functions";
    case kCartridgeTypeAddress: {
      const CartridgeType* type = cartridge_type(value);
      return type != nullptr ? std::string(type->name) : "unknown";
    }
    case kRomSizeAddress:
      return value <= 8 ? std::to_string(32U << value) + " KiB" : "unknown";
    case kRamSizeAddress: {
      constexpr std::array<std::string_view, 6> kSizes = {"none",   "2 KiB",   "8 KiB",
                                                           "32 KiB", "128 KiB", "64 KiB"};
      return value < kSizes.size() ? std::string(kSizes[value]) : "unknown";
    }
    case kDestinationAddress:
      return value == 0 ? "Japan" : "elsewhere";
    case kOldLicenseeAddress:
      return value == 0x33 ? "the new licensee code" : hex(value, 2);
    default:
      return {};
  }
}

}  // namespace

std::string header_field_comment(const ProgramImage::Slot& slot, std::uint16_t address) {
  for (const HeaderField& field : kHeaderFields) {
    if (field.address != address) continue;
    std::string comment = "    ; ";
    comment += field.meaning;
    if (const std::string meaning = meaning_of(slot, field); !meaning.empty()) {
      comment += ": " + meaning;
    }
    return comment;
  }
  return {};
}

std::string header_rebuild_comment(const ProgramImage::Slot& slot) {
  // The header lies in the slot's first page of bytes.
  static_assert(kHeaderEnd <= ProgramImage::kBytePageSize);
  const std::span<const std::uint8_t, kHeaderEnd> header(slot.bytes_at(0), kHeaderEnd);
  return "; rgbfix -v" + rgbfix_field_flags(header);
}

std::string rgbfix_field_flags(std::span<const std::uint8_t, kHeaderEnd> header) {
  std::string flags;
  if (std::string title; title_text(header, title) && !title.empty()) {
    flags += " -t \"" + title + "\"";
  }
  const std::uint8_t cgb = header[kCgbFlagAddress];
  if (cgb == 0xC0) flags += " -C";
  if (cgb == 0x80) flags += " -c";
  const std::uint8_t first = header[kNewLicenseeAddress];
  const std::uint8_t second = header[kNewLicenseeAddress + 1];
  if (first > 0x20 && first < 0x7F && second > 0x20 && second < 0x7F) {
    flags += " -k ";
    flags += static_cast<char>(first);
    flags += static_cast<char>(second);
  }
  if (header[kSgbFlagAddress] == 0x03) flags += " -s";
  if (header[kDestinationAddress] == 0x01) flags += " -j";
  flags += " -l " + flag_byte(header[kOldLicenseeAddress]);
  flags += " -m " + flag_byte(header[kCartridgeTypeAddress]);
  flags += " -n " + flag_byte(header[kVersionAddress]);
  flags += " -r " + flag_byte(header[kRamSizeAddress]);
  return flags;
}

}  // namespace talvex
