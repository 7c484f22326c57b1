#include "project/png_image.h"

#include <png.h>

#include <vector>

#include "converter/names/block_marks.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

bool writes_png() noexcept { return true; }

std::string png_of_tiles(std::span<const std::uint8_t> tiles, unsigned columns, unsigned palette) {
  const std::size_t count = tiles.size() / kTileBytes;
  const std::size_t rows = (count + columns - 1) / columns;
  const std::size_t width = std::size_t{columns} * kTilePixels;
  const std::size_t height = rows * kTilePixels;
  std::uint8_t grey[4];
  for (unsigned colour = 0; colour < 4; ++colour) {
    grey[colour] = static_cast<std::uint8_t>(255 - 85 * (palette >> (2 * colour) & 3));
  }
  std::vector<std::uint8_t> pixels(width * height, grey[0]);
  for (std::size_t tile = 0; tile < count; ++tile) {
    const std::size_t left = tile % columns * kTilePixels;
    const std::size_t top = tile / columns * kTilePixels;
    for (unsigned y = 0; y < kTilePixels; ++y) {
      // A row of a tile is two bytes: the low bit of each pixel's colour, then the high.
      const std::uint8_t low = tiles[tile * kTileBytes + 2 * y];
      const std::uint8_t high = tiles[tile * kTileBytes + 2 * y + 1];
      for (unsigned x = 0; x < kTilePixels; ++x) {
        const unsigned bit = kTilePixels - 1 - x;
        const unsigned colour = ((high >> bit & 1U) << 1) | (low >> bit & 1U);
        pixels[(top + y) * width + left + x] = grey[colour];
      }
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) {
    throw Error(std::string(kOutOfMemoryMessage));
  }
  std::string file(size, '\0');
  if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr) == 0) {
    throw Error(std::string(kOutOfMemoryMessage));
  }
  file.resize(size);
  return file;
}

}  // namespace talvex
