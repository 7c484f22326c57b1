#include "converter/text/listing_text.h"

#include "converter/text/byte_order_mark.h"
#include "converter/text/end_marker.h"
#include "converter/text/line_cut.h"
#include "converter/text/listing_columns.h"

namespace talvex {

ListingText::ListingText(ByteBuffer&& bytes, TargetCollection* targets) : bytes_(std::move(bytes)) {
  bool end_seen = false;
  const char* const start = bytes_.data();
  // The cut stops at the first NUL, so where it stops is where the text ends.
  const LinesCut cut = cut_lines({start, bytes_.size()}, false, [&](std::string_view line) {
    if (line_count_ % kStride == 0)
      strided_starts_.push_back(static_cast<std::uint64_t>(line.data() - start));
    // The list shows the bytes as they are; the conversion reads the first line without
    // a byte-order mark, as Save does.
    line = line_without_byte_order_mark(line_count_, line);
    const int address = TargetSet::address_of(field_of(line, listing_columns::kAddress));
    if (line_count_ % 64 == 0) lines_with_other_addresses_.push_back(0);
    lines_with_other_addresses_.back() |= std::uint64_t{address < 0 ? 1U : 0U} << (line_count_ % 64);
    line_addresses_.push_back(static_cast<std::uint16_t>(address < 0 ? 0 : address));
    if (!end_seen) {
      if (is_end_marker(line)) {
        end_seen = true;
        lines_before_end_ = line_count_;
      } else if (targets != nullptr) {
        targets->take(line);
      }
    }
    ++line_count_;
    return true;
  });
  text_size_ = cut.consumed;
  if (!end_seen) lines_before_end_ = line_count_;
}

std::size_t ListingText::start_of(std::size_t index) const noexcept {
  // An offset into bytes_, which are in memory: it fits a size_t.
  auto at = static_cast<std::size_t>(strided_starts_[index / kStride]);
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
