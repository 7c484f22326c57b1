#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "converter/names/address_names.h"
#include "converter/names/hardware_names.h"
#include "converter/names/hardware_registers.h"

namespace talvex {

// The one lookup of the names that the modern form gives to addresses, from every
// source in turn: the symbol file's names first, then the hardware registers' (as
// `hardware` says), each of which gives way to a name of the file at its address or of
// its name at another address.
class NameLookup {
 public:
  // `file_names` may be null (no symbol file); it must outlive this object.
  NameLookup(const AddressNames* file_names, HardwareNames hardware);

  NameLookup(const NameLookup&) = delete;
  NameLookup& operator=(const NameLookup&) = delete;

  // The names, or null when there are none.
  [[nodiscard]] const AddressNames* names() const noexcept { return names_; }

  // The addresses whose names the hardware include defines (with
  // HardwareNames::kInclude): they get no DEF line.
  [[nodiscard]] const std::vector<std::uint16_t>& included() const noexcept { return included_; }
  // The registers whose names the hardware include defines but the file gives to another
  // address (with HardwareNames::kInclude): the file's name stays there and the register
  // is a number, so the source purges the include's definition.
  [[nodiscard]] const std::vector<HardwareRegister>& purged() const noexcept { return purged_; }

 private:
  // The file's names with the registers' added; empty when the file's alone are used.
  std::optional<AddressNames> combined_;
  const AddressNames* names_ = nullptr;
  std::vector<std::uint16_t> included_;
  std::vector<HardwareRegister> purged_;
};

}  // namespace talvex
