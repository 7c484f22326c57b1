#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/classic_rows.h"
#include "converter/listing_conversion.h"

namespace talvex {

// The classic source of a listing held in memory, as rows that are converted when they
// are asked for: a label line or a converted line each. What is kept is the target set
// and, for every block of lines, how many label lines come before it, so the row count
// is known at once and any row is found by a search and a short walk.
// The report of the classic conversion of `listing`'s lines before its end marker: what
// its first pass sees of their columns, for the warnings.
[[nodiscard]] ConversionReport classic_report(const ListingText& listing);

class ConvertedListing {
 public:
  ConvertedListing() = default;
  // The rows of `listing`, whose lines before its end marker gave `targets`. `listing`
  // must outlive this and not change. Throws std::bad_alloc.
  ConvertedListing(const ListingText& listing, TargetSet targets);
  // The same, collecting the targets first.
  explicit ConvertedListing(const ListingText& listing);

  [[nodiscard]] std::size_t row_count() const noexcept { return row_count_; }
  // The text of the row at `index`, which must be below row_count().
  [[nodiscard]] std::string row(std::size_t index) const;

 private:
  static constexpr std::size_t kBlockLines = 64;

  const ListingText* listing_ = nullptr;
  TargetSet targets_;
  std::vector<std::uint64_t> labels_before_block_;
  std::size_t row_count_ = 0;
};

}  // namespace talvex
