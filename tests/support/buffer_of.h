#pragma once

#include <cstring>
#include <string_view>

#include "converter/text/byte_buffer.h"

namespace talvex::testing {

// A buffer holding `bytes`, as a listing's file is read into one.
[[nodiscard]] inline ByteBuffer buffer_of(std::string_view bytes) {
  ByteBuffer buffer;
  buffer.resize_unwritten(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return buffer;
}

}  // namespace talvex::testing
