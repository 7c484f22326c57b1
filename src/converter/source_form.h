#pragma once

namespace talvex {

// The two forms of the converted source. Classic is what assemblers of the listing's
// time read ("ldio", "ld   [$C000],a"); modern is what RGBDS 0.9, 1.0 and later read
// back to the listing's very bytes ("ldh", "$" on every hex number, comments kept,
// targets outside the listing defined).
enum class SourceForm { kClassic, kModern };

}  // namespace talvex
