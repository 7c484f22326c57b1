#include "converter/target_index.h"

#include <bit>
#include <cstring>

#include "converter/end_marker.h"

namespace talvex {

TargetIndex::TargetIndex(const LineList& targets) {
  std::size_t count = 0;
  std::size_t other_keys = 0;
  for (; count < targets.size(); ++count) {
    const std::string_view key = targets.at(count);
    if (is_end_marker(key)) break;
    if (address_of(key) == kNotAddress) ++other_keys;
  }

  // At most half full, so probe runs stay short.
  slots_.assign(std::bit_ceil(2 * other_keys + 2), 0);
  mask_ = slots_.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view key = targets.at(i);
    if (const int address = address_of(key); address != kNotAddress) {
      addresses_.set(static_cast<std::size_t>(address));
      continue;
    }
    if (key.size() > kPackedBytes) {
      long_keys_.insert(key);
      continue;
    }
    const std::uint64_t packed = pack(key);
    std::size_t slot = slot_of(packed);
    while (slots_[slot] != 0 && slots_[slot] != packed) slot = (slot + 1) & mask_;
    slots_[slot] = packed;
  }
}

bool TargetIndex::contains_other(std::string_view key) const noexcept {
  if (key.size() > kPackedBytes) return long_keys_.contains(key);
  const std::uint64_t packed = pack(key);
  for (std::size_t slot = slot_of(packed);; slot = (slot + 1) & mask_) {
    if (slots_[slot] == packed) return true;
    if (slots_[slot] == 0) return false;
  }
}

std::uint64_t TargetIndex::pack(std::string_view key) noexcept {
  std::uint64_t bytes = 0;
  if (!key.empty()) std::memcpy(&bytes, key.data(), key.size());
  // The length sits in the top byte, one more than it is, so the empty key packs to
  // a non-zero word and "0153" never meets "0153\0\0\0".
  return bytes | (static_cast<std::uint64_t>(key.size() + 1) << 56);
}

std::size_t TargetIndex::slot_of(std::uint64_t packed) const noexcept {
  return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
}

}  // namespace talvex
