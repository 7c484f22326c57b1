#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace talvex {

// The tiles of an ".image" mark drawn as a PNG file, for rgbgfx to make them again.

// Whether this build writes PNG files: the Linux build does, with libpng; the Windows
// builds, which have no libpng, write an ".image" mark's bytes as data instead.
[[nodiscard]] bool writes_png() noexcept;

// The PNG file, 8-bit grey, of `tiles` (2 bits a pixel, 16 bytes a tile as the Game Boy
// holds them), `columns` tiles a row, the last row filled out with tiles of colour 0;
// colour k is drawn in the shade that bits 2k and 2k+1 of `palette` give it (0 white,
// 3 black). Throws Error where memory runs out.
[[nodiscard]] std::string png_of_tiles(std::span<const std::uint8_t> tiles, unsigned columns,
                                       unsigned palette);

}  // namespace talvex
