#include "window_core/converted_listing.h"

#include <algorithm>
#include <bit>


namespace talvex {

namespace {

// Calls `take(line)` for each line of `listing` before its end marker, without the
// byte-order mark that the first may start with.
template <class Take>
void for_each_line_before_end(const ListingText& listing, Take&& take) {
  const std::size_t lines = listing.lines_before_end_marker();
  listing.for_each_line_from(0, [&take, lines](std::size_t index, std::string_view line) {
    if (index == lines) return false;
    take(line_without_byte_order_mark(index, line));
    return true;
  });
}

TargetSet targets_of(const ListingText& listing) {
  TargetCollection collection;
  for_each_line_before_end(listing, [&collection](std::string_view line) { collection.take(line); });
  return collection.targets();
}

}  // namespace

ConversionReport classic_report(const ListingText& listing) {
  ColumnCheck columns;
  for_each_line_before_end(listing, [&columns](std::string_view line) { columns.take(line); });
  return report_of(SourceForm::kClassic, columns);
}

ConvertedListing::ConvertedListing(const ListingText& listing)
    : ConvertedListing(listing, targets_of(listing)) {}

ConvertedListing::ConvertedListing(const ListingText& listing, TargetSet targets)
    : listing_(&listing), targets_(std::move(targets)) {
  const std::size_t lines = listing.lines_before_end_marker();
  labels_before_block_.reserve(lines / kBlockLines + 1);
  // From the addresses the listing kept: a look-up a line, no line cut again.
  const std::vector<std::uint16_t>& addresses = listing.line_addresses();
  const std::vector<std::uint64_t>& others = listing.lines_with_other_addresses();
  static_assert(kBlockLines == 64, "a block's lines are one word of the listing's bits");
  std::uint64_t labels = 0;
  for (std::size_t block = 0; block < lines; block += kBlockLines) {
    labels_before_block_.push_back(labels);
    const std::size_t end = std::min(block + kBlockLines, lines);
    for (std::size_t index = block; index < end; ++index) {
      labels += targets_.contains_address(addresses[index]) ? 1 : 0;
    }
    // The lines among them whose address the numbers do not give: asked by their text.
    for (std::uint64_t bits = others[block / 64]; bits != 0; bits &= bits - 1) {
      const std::size_t index = block + static_cast<std::size_t>(std::countr_zero(bits));
      if (index >= end) break;
      labels -= targets_.contains_address(addresses[index]) ? 1 : 0;
      const std::string_view line = line_without_byte_order_mark(index, listing.line(index));
      labels += has_label_line(line, targets_) ? 1 : 0;
    }
  }
  // Rows of a listing in memory: they fit a size_t.
  row_count_ = static_cast<std::size_t>(lines + labels);
}

std::string ConvertedListing::row(std::size_t index) const {
  // The last block that starts at or before the row.
  const auto rows_before = [this](std::size_t block) {
    return static_cast<std::size_t>(block * kBlockLines + labels_before_block_[block]);
  };
  std::size_t low = 0;
  std::size_t high = labels_before_block_.size();
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    (rows_before(middle) <= index ? low : high) = middle;
  }
  std::size_t row = rows_before(low);
  std::string text;
  listing_->for_each_line_from(low * kBlockLines, [&](std::size_t at, std::string_view line) {
    const ConvertedLine converted(line_without_byte_order_mark(at, line), targets_);
    if (converted.has_label()) {
      if (row == index) {
        text = converted.label();
        return false;
      }
      ++row;
    }
    if (row == index) {
      text = converted.text();
      return false;
    }
    ++row;
    return true;
  });
  return text;
}

}  // namespace talvex
