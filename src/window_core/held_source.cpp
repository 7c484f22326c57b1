#include "window_core/held_source.h"

#include <cstring>

#include "converter/text/line_cut.h"

namespace talvex {

HeldSource::HeldSource(std::string_view listing_text, SourceForm form,
                       const NamingOptions& naming) {
  report_ = convert_listing(
      [listing_text](auto&& visit) { for_each_line(listing_text, visit); }, form, *this, naming);
  text_.shrink_to_fit();
  block_starts_.shrink_to_fit();
}

void HeldSource::row_ended() {
  text_ += '\n';
  ++row_count_;
}

void HeldSource::write_line(std::string_view text) {
  if (row_count_ % kBlockRows == 0) block_starts_.push_back(text_.size());
  text_ += text;
  row_ended();
}

void HeldSource::write_line(std::string_view first, std::string_view second,
                            std::string_view third) {
  if (row_count_ % kBlockRows == 0) block_starts_.push_back(text_.size());
  text_ += first;
  text_ += second;
  text_ += third;
  row_ended();
}

std::string_view HeldSource::row(std::size_t index) const {
  const char* at = text_.data() + block_starts_[index / kBlockRows];
  for (std::size_t skipped = index % kBlockRows; skipped != 0; --skipped) {
    at = static_cast<const char*>(std::memchr(at, '\n', text_.data() + text_.size() - at)) + 1;
  }
  const char* end = static_cast<const char*>(std::memchr(at, '\n', text_.data() + text_.size() - at));
  return {at, static_cast<std::size_t>(end - at)};
}

}  // namespace talvex
