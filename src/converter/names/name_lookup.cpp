#include "converter/names/name_lookup.h"

#include <algorithm>
#include <span>
#include <string>

#include "converter/names/hardware_registers.h"

namespace talvex {

NameLookup::NameLookup(const AddressNames* file_names, HardwareNames hardware) {
  if (hardware == HardwareNames::kNone) {
    names_ = file_names != nullptr && !file_names->empty() ? file_names : nullptr;
    return;
  }
  // The file's names are offered first, so that each keeps its address and its name.
  // Laid over them rather than copied: a copy of a large file's names would double them.
  combined_.emplace(file_names != nullptr ? AddressNames::over(*file_names) : AddressNames{});
  for (const HardwareRegister& hardware_register : kHardwareRegisters) {
    const std::string name(hardware_register.name);
    if (hardware == HardwareNames::kInclude && file_names != nullptr && file_names->holds(name)) {
      const std::span<const std::string> own = file_names->names_of(hardware_register.address);
      if (std::find(own.begin(), own.end(), name) == own.end()) {
        purged_.push_back(hardware_register);
      }
    }
    // A register keeps the file's name for its address, unless that has a dot (a dotted
    // name cannot be defined alone) or is the register's own.
    const std::string_view given = combined_->name_of(hardware_register.address);
    if (!given.empty() && given.find('.') == std::string_view::npos &&
        given != hardware_register.name) {
      continue;
    }
    const bool named = combined_->add(hardware_register.address, hardware_register.name);
    // The include defines the register's name, also where the file gave it the same one.
    if (named && hardware == HardwareNames::kInclude) {
      included_.push_back(hardware_register.address);
    }
  }
  names_ = combined_->empty() ? nullptr : &*combined_;
}

}  // namespace talvex
