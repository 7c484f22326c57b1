#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/listing_conversion.h"

namespace talvex {

// A source converted whole and held in memory, as rows: the modern form, whose rows
// depend on the whole listing and cannot be made one by one. The rows stand one after
// another, each ended by LF (no row holds one), with the place of every 64th row, so
// that a row costs its bytes and one bit more.
class HeldSource {
 public:
  HeldSource() = default;
  // The source of `listing_text` (a listing's bytes) in `form`, named by `naming`.
  // Throws the refusal of a UTF-16 listing and std::bad_alloc.
  HeldSource(std::string_view listing_text, SourceForm form, const NamingOptions& naming);

  [[nodiscard]] std::size_t row_count() const noexcept { return row_count_; }
  // The row at `index`, which must be below row_count().
  [[nodiscard]] std::string_view row(std::size_t index) const;
  // What the conversion said besides its rows.
  [[nodiscard]] const ConversionReport& report() const noexcept { return report_; }
  // The bytes it holds.
  [[nodiscard]] std::size_t held_bytes() const noexcept {
    return text_.capacity() + block_starts_.capacity() * sizeof(std::uint64_t);
  }

  // The conversion's output: takes each row.
  void write_line(std::string_view text);
  void write_line(std::string_view first, std::string_view second, std::string_view third);

 private:
  static constexpr std::size_t kBlockRows = 64;

  void row_ended();

  std::string text_;
  std::vector<std::uint64_t> block_starts_;
  std::size_t row_count_ = 0;
  ConversionReport report_;
};

}  // namespace talvex
