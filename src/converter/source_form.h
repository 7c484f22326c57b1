#pragma once

#include <array>
#include <string_view>

namespace talvex {

// The two forms of the converted source. Classic is what assemblers of the listing's
// time read ("ldio", "ld   [$C000],a"), rewritten from the listing's text; modern is what
// RGBDS 1.0 and later assemble as it stands, written from the listing's bytes, every
// byte in a section at its address (docs/modern-form.md).
enum class SourceForm { kClassic, kModern };

// What the command line, the Save dialog and the help call a form: the one table that
// they all read.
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

// The entry of `form` in kSourceForms.
[[nodiscard]] constexpr const SourceFormName& source_form_name(SourceForm form) noexcept {
  for (const SourceFormName& name : kSourceForms) {
    if (name.form == form) return name;
  }
  return kSourceForms[0];
}

}  // namespace talvex
