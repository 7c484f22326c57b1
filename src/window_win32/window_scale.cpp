#include "window_scale.h"

namespace talvex {

int scaled(int design, unsigned dpi) noexcept {
  const long long product = static_cast<long long>(design) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / kDesignDpi);
}

DesignRect scaled(const DesignRect& design, unsigned dpi) noexcept {
  return {scaled(design.left, dpi), scaled(design.top, dpi), scaled(design.width, dpi),
          scaled(design.height, dpi)};
}

}  // namespace talvex
