#include "converter/listing_text.h"

#include "converter/end_marker.h"
#include "converter/line_cut.h"

namespace talvex {

ListingText::ListingText(ByteBuffer&& bytes, TargetCollection* targets) : bytes_(std::move(bytes)) {
  const std::string_view all(bytes_.data(), bytes_.size());
  text_size_ = all.find('\0');
  if (text_size_ == std::string_view::npos) text_size_ = all.size();
  bool end_seen = false;
  std::size_t at = 0;
  for (;;) {
    const LineCut cut = cut_line(text().substr(at), false);
    if (cut.kind != LineCut::kLine) break;
    if (line_count_ % kStride == 0) strided_starts_.push_back(at);
    if (!end_seen) {
      const std::string_view line = text().substr(at, cut.length);
      if (is_end_marker(line)) {
        end_seen = true;
        lines_before_end_ = line_count_;
      } else if (targets != nullptr) {
        targets->take(line);
      }
    }
    ++line_count_;
    at += cut.consumed;
  }
  if (!end_seen) lines_before_end_ = line_count_;
}

std::size_t ListingText::start_of(std::size_t index) const noexcept {
  std::size_t at = strided_starts_[index / kStride];
  for (std::size_t skip = index % kStride; skip != 0; --skip) {
    at += cut_line(text().substr(at), false).consumed;
  }
  return at;
}

std::string_view ListingText::line(std::size_t index) const noexcept {
  const std::string_view rest = text().substr(start_of(index));
  return rest.substr(0, cut_line(rest, false).length);
}

}  // namespace talvex
