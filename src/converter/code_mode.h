#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talvex {

// How the modern form tells code from data. Listed: every instruction line is written as
// an instruction, as the listing shows it. Traced: what execution reaches from the entry
// points is code, and the routines at names that nothing reaches; the rest data. Chosen: traced for a listing that holds a whole program
// (a line at $0100), listed for anything else.
enum class CodeMode { kChosen, kListed, kTraced };

// What the command line (--code) and the help call a mode; kChosen has no id, it is what
// is written when none is given.
struct CodeModeName {
  CodeMode mode;
  std::string_view id;
  std::string_view description;
};

inline constexpr std::array kCodeModes = {
    CodeModeName{CodeMode::kTraced, "traced",
                 "what execution reaches from the entry points is code, and a symbol-file name "
                 "whose bytes are one routine that nothing calls; the rest data (the default for "
                 "a listing with a line at $0100)"},
    CodeModeName{CodeMode::kListed, "listed",
                 "every instruction line is an instruction (the default for any other listing)"},
};

[[nodiscard]] constexpr std::optional<CodeMode> code_mode_named(std::string_view id) noexcept {
  for (const CodeModeName& name : kCodeModes) {
    if (name.id == id) return name.mode;
  }
  return std::nullopt;
}

}  // namespace talvex
