#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace talvex {

// How the modern form writes an operand that is a hardware register (kHardwareRegisters):
// by its name, each register used defined by a DEF line at the end; as a number; or by
// its name, defined by the hardware include that the source then includes at its top.
enum class HardwareNames { kBuiltin, kNone, kInclude };

// What the command line and its help call each choice: the one table that they read.
struct HardwareNamesName {
  HardwareNames choice;
  std::string_view id;           // the value of --hardware-names
  std::string_view description;  // for --help
};

inline constexpr std::array kHardwareNamesChoices = {
    HardwareNamesName{HardwareNames::kBuiltin, "builtin",
                      "the default; rLCDC and the like, with a DEF line for each register used"},
    HardwareNamesName{HardwareNames::kNone, "none", "numbers, such as $FF40"},
    HardwareNamesName{HardwareNames::kInclude, "include",
                      "the same names, defined by INCLUDE \"hardware.inc\" at the top"},
};

// The choice made when none is given: the first in the table.
inline constexpr HardwareNames kDefaultHardwareNames = kHardwareNamesChoices[0].choice;

// The line that starts a source whose registers the hardware include defines.
inline constexpr std::string_view kHardwareIncludeLine = "INCLUDE \"hardware.inc\"";

// The choice whose id (the value of --hardware-names) is `id`, if there is one.
[[nodiscard]] constexpr std::optional<HardwareNames> hardware_names_named(
    std::string_view id) noexcept {
  for (const HardwareNamesName& name : kHardwareNamesChoices) {
    if (name.id == id) return name.choice;
  }
  return std::nullopt;
}

}  // namespace talvex
