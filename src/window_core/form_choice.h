#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "converter/code_mode.h"
#include "converter/source_form.h"

namespace talvex {

// A choice of the File menu's Form: what the output list shows and Save writes.
struct FormChoice {
  std::string_view caption;
  SourceForm form;
  CodeMode code;
};

// The choices in the menu's order; the first is the default.
inline constexpr std::array kFormChoices = {
    FormChoice{"Classic", SourceForm::kClassic, CodeMode::kChosen},
    FormChoice{"Modern, listed", SourceForm::kModern, CodeMode::kListed},
    FormChoice{"Modern, traced", SourceForm::kModern, CodeMode::kTraced},
};

// The choice that a Save dialog's file type of `form` stands for, given the choice
// `current`: that one when it writes `form`, else the first choice that does.
[[nodiscard]] constexpr std::size_t form_choice_for(SourceForm form, std::size_t current) noexcept {
  if (kFormChoices[current].form == form) return current;
  for (std::size_t i = 0; i < kFormChoices.size(); ++i) {
    if (kFormChoices[i].form == form) return i;
  }
  return 0;
}

}  // namespace talvex
