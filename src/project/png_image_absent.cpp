#include "project/png_image.h"

#include <stdexcept>

namespace talvex {

// A build without libpng (the Windows builds): no PNG is asked for.
bool writes_png() noexcept { return false; }

std::string png_of_tiles(std::span<const std::uint8_t>, unsigned, unsigned) {
  throw std::logic_error("a PNG asked of a build without libpng");
}

}  // namespace talvex
