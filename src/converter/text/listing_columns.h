#pragma once

#include <cstddef>
#include <string_view>

namespace talvex {

// Where a field of a listing line stands: a debugger prints each at a fixed column.
// `at` is the offset of its first byte (its column less one: columns are counted from
// 1, offsets from 0) and `width` how many columns it has.
struct ListingField {
  std::size_t at;
  std::size_t width;

  // The offset just past its last column.
  [[nodiscard]] constexpr std::size_t end() const noexcept { return at + width; }
};

// The fields of a listing line, the one place that says where they stand:
//   columns 6-9 address, 11-12 opcode, 14-15 and 17-18 the second and third bytes,
//   24-27 mnemonic, 29-39 operands, 41-50 comment.
// Between them stand blanks. The test oracles keep their own numbers on purpose: an
// oracle that shared these would check nothing.
namespace listing_columns {

inline constexpr ListingField kAddress{5, 4};
inline constexpr ListingField kOpcode{10, 2};
inline constexpr ListingField kSecondByte{13, 2};
inline constexpr ListingField kThirdByte{16, 2};
inline constexpr ListingField kMnemonic{23, 4};
inline constexpr ListingField kOperands{28, 11};
// The text from column 41, whatever it holds. The classic form keeps its ten columns;
// the modern form keeps all of it, to the line's end.
inline constexpr ListingField kComment{40, 10};

}  // namespace listing_columns

// The `width` bytes of `text` from offset `at`, cut short at its end: a column past the
// end contributes nothing, so a short line gives short fields and never an error.
[[nodiscard]] constexpr std::string_view field_of(std::string_view text, std::size_t at,
                                                  std::size_t width) noexcept {
  if (text.size() <= at) return {};
  return text.substr(at, width);
}

[[nodiscard]] constexpr std::string_view field_of(std::string_view line,
                                                  ListingField field) noexcept {
  return field_of(line, field.at, field.width);
}

}  // namespace talvex
