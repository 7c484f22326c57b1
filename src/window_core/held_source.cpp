#include "window_core/held_source.h"

#include <algorithm>
#include <cstring>

#include "converter/listing_lines.h"

namespace talvex {

HeldSource::HeldSource(std::string_view listing_text, SourceForm form,
                       const NamingOptions& naming) {
  report_ = convert_listing([listing_text](auto&& visit) { for_each_line(listing_text, visit); },
                            form, *this, naming);
  block_starts_.shrink_to_fit();
}

std::size_t HeldSource::held_bytes() const noexcept {
  std::size_t bytes = block_starts_.capacity() * sizeof(Place);
  for (const Piece& piece : pieces_) bytes += piece.size;
  return bytes;
}

char* HeldSource::room_for(std::size_t bytes) {
  const std::size_t needed = bytes + 1;
  if (pieces_.empty() || pieces_.back().size - pieces_.back().used < needed) {
    const std::size_t size = std::max(needed, kPieceBytes);
    pieces_.push_back({std::make_unique<char[]>(size), size, 0});
  }
  Piece& piece = pieces_.back();
  if (row_count_ % kBlockRows == 0) {
    block_starts_.push_back(
        {static_cast<std::uint32_t>(pieces_.size() - 1), static_cast<std::uint32_t>(piece.used)});
  }
  char* at = piece.bytes.get() + piece.used;
  piece.used += needed;
  at[bytes] = '\n';
  ++row_count_;
  return at;
}

void HeldSource::write_line(std::string_view text) {
  char* at = room_for(text.size());
  // An empty part may have no bytes at all to copy from.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
}

void HeldSource::write_line(std::string_view first, std::string_view second,
                            std::string_view third) {
  char* at = room_for(first.size() + second.size() + third.size());
  for (const std::string_view part : {first, second, third}) {
    if (part.empty()) continue;
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
}

std::string_view HeldSource::row(std::size_t index) const {
  Place place = block_starts_[index / kBlockRows];
  const auto row_at = [this](Place at) {
    const Piece& piece = pieces_[at.piece];
    const char* start = piece.bytes.get() + at.offset;
    const auto* end = static_cast<const char*>(std::memchr(start, '\n', piece.used - at.offset));
    return std::string_view(start, static_cast<std::size_t>(end - start));
  };
  for (std::size_t skipped = index % kBlockRows; skipped != 0; --skipped) {
    place.offset += static_cast<std::uint32_t>(row_at(place).size() + 1);
    if (place.offset == pieces_[place.piece].used) place = {place.piece + 1, 0};
  }
  return row_at(place);
}

}  // namespace talvex
