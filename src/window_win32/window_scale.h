#pragma once

namespace talvex {

// The window is laid out in pixels at 120 pixels per inch, its design resolution; on a
// monitor of another resolution its fonts, controls and client area are scaled by the
// ratio of the two (its place on the screen is not).
inline constexpr unsigned kDesignDpi = 120;

struct DesignRect {
  int left;
  int top;
  int width;
  int height;
};

// `design` pixels at the design resolution, as pixels on a monitor of `dpi`, rounded to
// the nearest.
[[nodiscard]] int scaled(int design, unsigned dpi) noexcept;
[[nodiscard]] DesignRect scaled(const DesignRect& design, unsigned dpi) noexcept;

}  // namespace talvex
