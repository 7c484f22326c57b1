#include "converter/name_lookup.h"

#include "converter/hardware_registers.h"

namespace talvex {

NameLookup::NameLookup(const AddressNames* file_names, HardwareNames hardware) {
  if (hardware == HardwareNames::kNone) {
    names_ = file_names != nullptr && !file_names->empty() ? file_names : nullptr;
    return;
  }
  // The file's names are offered first, so that each keeps its address and its name.
  combined_.emplace(file_names != nullptr ? *file_names : AddressNames{});
  for (const HardwareRegister& hardware_register : kHardwareRegisters) {
    const bool named = combined_->add(hardware_register.address, hardware_register.name);
    // The include defines the register's name, also where the file gave it the same one.
    if (named && hardware == HardwareNames::kInclude) {
      included_.push_back(hardware_register.address);
    }
  }
  names_ = combined_->empty() ? nullptr : &*combined_;
}

}  // namespace talvex
