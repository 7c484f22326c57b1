#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace talvex {

// The two forms of the converted source. Classic is what assemblers of the listing's
// time read ("ldio", "ld   [$C000],a"), rewritten from the listing's text; modern is what
// RGBDS 1.0 and later assemble as it stands, written from the listing's bytes, every
// byte in a section at its address (docs/modern-form.md).
enum class SourceForm { kClassic, kModern };

// What the command line, the Save dialog, the help and the completion call a form: the
// one table that they all read. A form's entry stands at its index_of_form.
struct SourceFormName {
  SourceForm form;
  std::string_view id;           // the value of --dialect
  std::string_view file_type;    // the Save dialog's file type
  std::string_view description;  // one line for --help
};

inline constexpr std::array kSourceForms = {
    SourceFormName{SourceForm::kClassic, "classic", "asm files (*.asm)",
                   "the default; ldio, for assemblers of the listing's time"},
    SourceFormName{SourceForm::kModern, "modern", "asm files for RGBDS 1.0 and later (*.asm)",
                   "written from the listing's bytes, every byte at its address, for RGBDS 1.0 "
                   "and later"},
};

// The form written when none is chosen: the first in the table.
inline constexpr SourceForm kDefaultForm = kSourceForms[0].form;

// Where `form` stands in kSourceForms. A switch with no default: a form added to the
// enum and not here fails to build.
[[nodiscard]] constexpr std::size_t index_of_form(SourceForm form) noexcept {
  switch (form) {
    case SourceForm::kClassic:
      return 0;
    case SourceForm::kModern:
      return 1;
  }
  return 0;
}

static_assert(
    [] {
      for (std::size_t i = 0; i < kSourceForms.size(); ++i) {
        if (index_of_form(kSourceForms[i].form) != i) return false;
      }
      return true;
    }(),
    "every form's entry stands at its index_of_form");

// The entry of `form` in kSourceForms.
[[nodiscard]] constexpr const SourceFormName& source_form_name(SourceForm form) noexcept {
  return kSourceForms[index_of_form(form)];
}

// The form whose id (the value of --dialect) is `id`, if there is one.
[[nodiscard]] constexpr std::optional<SourceForm> source_form_named(std::string_view id) noexcept {
  for (const SourceFormName& name : kSourceForms) {
    if (name.id == id) return name.form;
  }
  return std::nullopt;
}

// The form whose Save dialog file type is `file_type`, if there is one.
[[nodiscard]] constexpr std::optional<SourceForm> source_form_of_file_type(
    std::string_view file_type) noexcept {
  for (const SourceFormName& name : kSourceForms) {
    if (name.file_type == file_type) return name.form;
  }
  return std::nullopt;
}

}  // namespace talvex
