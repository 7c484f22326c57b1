#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/program/program_image.h"
#include "converter/program/rom_banks.h"
#include "project/listed_places.h"

namespace talvex {

// The size of a ROM bank.
inline constexpr std::size_t kRomBankSize = 0x4000;

// What a listing holds of the ROM, bank by bank: the bytes of every placed part and
// which addresses it covers; where the program's ROM is given, each byte checked
// against it.
class ListedRom {
 public:
  // `rom` (empty: none given) must outlive this; `rom_name` names it in messages.
  ListedRom(std::span<const std::uint8_t> rom, std::string rom_name);

  // Takes the part of listing line `line` (counted from 1). Throws Error where a byte
  // differs from the ROM's, or lies past its end.
  void take(const ListedPart& part, std::size_t line);

  // Takes the bytes of every copy that has a ROM bank from the program's image, which
  // holds those the listing shows of each copy that has a section; `banks` are the
  // copies'. Checks nothing: without the ROM there is nothing to check against.
  void take_image(const ProgramImage& image, const RomBanks& banks);

  // Marks the ROM's `bytes` at `offset` listed: a section holds them.
  void mark(std::size_t offset, std::span<const std::uint8_t> bytes);

  // The banks from 0 up to the highest that holds a listed byte.
  [[nodiscard]] std::size_t banks() const noexcept { return image_.size() / kRomBankSize; }
  [[nodiscard]] bool is_listed(std::size_t offset) const noexcept {
    return offset < listed_.size() && listed_[offset] != 0;
  }
  // Calls `visit(at, end)` for each run of ROM offsets from `from` to `to` that holds
  // no listed byte, in order.
  template <class Visit>
  void for_each_unlisted(std::size_t from, std::size_t to, Visit&& visit) const {
    for (std::size_t at = from; at < to;) {
      if (is_listed(at)) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < to && !is_listed(end)) ++end;
      visit(at, end);
      at = end;
    }
  }
  // The listed bytes, as the ROM holds them where listed.
  [[nodiscard]] const std::vector<std::uint8_t>& image() const noexcept { return image_; }
  // Whether the listing holds every byte of a program of its banks: bank 0 to the
  // highest, every byte, and a number of banks that a ROM can have (a power of two).
  [[nodiscard]] bool holds_whole_program() const noexcept;

 private:
  // Makes the image reach the bank of `offset`.
  void reach(std::size_t offset);

  std::span<const std::uint8_t> rom_;
  std::string rom_name_;
  std::vector<std::uint8_t> image_;
  std::vector<std::uint8_t> listed_;  // 1 where a listed byte is
};

// The line that opens the section of the ROM's bytes at `address` of `bank` (0: ROM0),
// named `prefix` and where it stands ("rom_0150", "gfx_002_4000").
[[nodiscard]] std::string rom_section_line(std::string_view prefix, std::size_t bank,
                                           std::size_t address);

}  // namespace talvex
