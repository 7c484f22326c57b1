#include "converter/converted_listing.h"

#include <algorithm>

#include "converter/converted_line.h"
#include "converter/target_collection.h"

namespace talvex {

namespace {

TargetSet targets_of(const ListingText& listing) {
  const std::size_t lines = listing.lines_before_end_marker();
  TargetCollection collection;
  listing.for_each_line_from(0, [&collection, lines](std::size_t index, std::string_view line) {
    if (index == lines) return false;
    collection.take(line);
    return true;
  });
  return collection.targets();
}

}  // namespace

ConvertedListing::ConvertedListing(const ListingText& listing)
    : ConvertedListing(listing, targets_of(listing)) {}

ConvertedListing::ConvertedListing(const ListingText& listing, TargetSet targets)
    : listing_(&listing), targets_(std::move(targets)) {
  const std::size_t lines = listing.lines_before_end_marker();
  labels_before_block_.reserve(lines / kBlockLines + 1);
  // From the addresses the listing kept: a look-up a line, no line cut again.
  const std::vector<std::uint16_t>& addresses = listing.line_addresses();
  const std::vector<std::size_t>& others = listing.lines_with_other_addresses();
  std::size_t next_other = 0;
  std::uint64_t labels = 0;
  for (std::size_t block = 0; block < lines; block += kBlockLines) {
    labels_before_block_.push_back(labels);
    const std::size_t end = std::min(block + kBlockLines, lines);
    for (std::size_t index = block; index < end; ++index) {
      labels += targets_.contains_address(addresses[index]) ? 1 : 0;
    }
    // The lines among them whose address the numbers do not give: asked by their text.
    for (; next_other < others.size() && others[next_other] < end; ++next_other) {
      const std::size_t index = others[next_other];
      labels -= targets_.contains_address(addresses[index]) ? 1 : 0;
      labels += has_label_line(listing.line(index), targets_) ? 1 : 0;
    }
  }
  row_count_ = lines + labels;
}

std::string ConvertedListing::row(std::size_t index) const {
  // The last block that starts at or before the row.
  const auto rows_before = [this](std::size_t block) {
    return block * kBlockLines + labels_before_block_[block];
  };
  std::size_t low = 0;
  std::size_t high = labels_before_block_.size();
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    (rows_before(middle) <= index ? low : high) = middle;
  }
  std::size_t row = rows_before(low);
  std::string text;
  listing_->for_each_line_from(low * kBlockLines, [&](std::size_t, std::string_view line) {
    const ConvertedLine converted(line, targets_);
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
