#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace talvex {

// The SHA-1 digest of `bytes` in lower-case hex, as sha1sum writes it: what "make
// compare" checks the rebuilt ROM against.
[[nodiscard]] std::string sha1_hex(std::span<const std::uint8_t> bytes);

}  // namespace talvex
