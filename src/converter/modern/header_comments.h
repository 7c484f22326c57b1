#pragma once

#include <cstdint>
#include <string>

#include "converter/program/program_image.h"

namespace talvex {

// What the traced modern form says of the cartridge header in `slot` (the image of
// $0000-$3FFF): the comment after the first line of the field at `address` ("    ; "
// and its meaning; empty for any other address), and the comment line that gives the
// rgbfix flags that rebuild the header.
[[nodiscard]] std::string header_field_comment(const ProgramImage::Slot& slot,
                                               std::uint16_t address);
[[nodiscard]] std::string header_rebuild_comment(const ProgramImage::Slot& slot);

}  // namespace talvex
