#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/listing_conversion.h"

namespace talvex {

// A source converted whole and held in memory, as rows: the modern form, whose rows
// depend on the whole listing and cannot be made one by one. The rows stand one after
// another, each ended by LF (no row holds one), in pieces of 4 MB that are never moved
// or copied as the source grows (a row stands whole in one piece), with the place of
// every 64th row; so a row costs its bytes and one bit more, and the peak is what is
// held.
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
  [[nodiscard]] std::size_t held_bytes() const noexcept;

  // The conversion's output: takes each row.
  void write_line(std::string_view text);
  void write_line(std::string_view first, std::string_view second, std::string_view third);

 private:
  static constexpr std::size_t kBlockRows = 64;
  static constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

  struct Piece {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  // Where a row starts: its piece and its place in it.
  struct Place {
    std::uint32_t piece;
    std::uint32_t offset;
  };

  // Room for a row of `bytes` and its LF at the end of the last piece; gives where.
  char* room_for(std::size_t bytes);

  std::vector<Piece> pieces_;
  std::vector<Place> block_starts_;
  std::size_t row_count_ = 0;
  ConversionReport report_;
};

}  // namespace talvex
