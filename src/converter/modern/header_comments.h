#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter/program/cartridge_header.h"
#include "converter/program/program_image.h"

namespace talvex {

// What the traced modern form says of the cartridge header in `slot` (the image of
// $0000-$3FFF): the comment after the first line of the field at `address` ("    ; "
// and its meaning; empty for any other address), and the comment line that gives the
// rgbfix flags that rebuild the header.
[[nodiscard]] std::string header_field_comment(const ProgramImage::Slot& slot,
                                               std::uint16_t address);
[[nodiscard]] std::string header_rebuild_comment(const ProgramImage::Slot& slot);

// The rgbfix flags, after -v, that write the fields of `header` (the bytes of $0000 to
// $014F) as they are: the title, the colour and super flags, the licensees, the type,
// version and RAM size. The one place that says so, for the traced form's comment and
// a project's Makefile.
[[nodiscard]] std::string rgbfix_field_flags(std::span<const std::uint8_t, kHeaderEnd> header);

}  // namespace talvex
