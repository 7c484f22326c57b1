#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvex {

// What a block mark says the bytes from its address are.
enum class BlockKind : std::uint8_t {
  kCode,   // ".code": code; its address is an entry point
  kData,   // ".data:LEN": bytes
  kText,   // ".text:LEN": text, written as strings
  kImage,  // ".image:LEN": tiles, with the options ":wWIDTH" and ":pPALETTE"
};

// A block mark of a symbol file ("BB:AAAA .data:LEN" and the like), as users of ROM
// disassemblers write them beside their names. Every number of a mark is hex.
struct BlockMark {
  BlockKind kind = BlockKind::kCode;
  // The bank as BlockMarks keeps it: 0 for every address below $4000, else as given.
  std::uint32_t bank = 0;
  std::uint16_t address = 0;
  // How many bytes the mark covers; 0 for ".code" without a length: an entry point, the
  // code's extent left to the tracing.
  std::uint32_t length = 0;
  // ".image" only: the image's width in pixels and its palette (as the BGP register
  // $FF47 gives one: the shade of colour k in bits 2k and 2k+1), when given.
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> palette;
  // The mark's line in the symbol file, counted from 1.
  std::size_t line = 0;

  // The first address past the mark (a mark without a length holds its address).
  [[nodiscard]] std::uint32_t end() const noexcept {
    return std::uint32_t{address} + (length == 0 ? 1 : length);
  }
};

// An ".image" mark's tiles: 2 bits a pixel, 8 by 8 pixels, 16 bytes each.
inline constexpr std::uint32_t kTileBytes = 16;
inline constexpr std::uint32_t kTilePixels = 8;
// The palette and the width of an ".image" mark without them: colour 0 the lightest
// shade, 3 the darkest, as most games set BGP; 16 tiles a row, as tile viewers show them.
inline constexpr std::uint32_t kDefaultImagePalette = 0xE4;
inline constexpr std::uint32_t kDefaultImageWidth = 16 * kTilePixels;

// What the second field of a symbol file's line says when it starts with ".": a mark
// (bank, address and line still to be set), a kind that no mark has, a field of another
// shape (a length missing, zero or not hex, an option unknown), or an ".image" mark whose
// numbers do not make tiles: a length of part of a tile, a width of none or part of one,
// a palette beyond a byte or with a shade for two colours.
struct MarkField {
  enum class Fault : std::uint8_t { kNone, kUnknownKind, kMalformed, kBadImage };
  Fault fault = Fault::kNone;
  BlockMark mark;
};
[[nodiscard]] MarkField read_mark_field(std::string_view field) noexcept;

// The block marks of a symbol file, in ascending order of bank and address, none
// overlapping another: the table that the tracing consults, where the user's word wins.
class BlockMarks {
 public:
  // Keeps `mark`, checked against its bank's end ($4000 below $4000, $8000 in ROMX, the
  // region's end elsewhere) now and against the others by finish. A fault is the
  // message of an Error naming `file_name` and the mark's line.
  void add(BlockMark mark, const std::string& file_name);
  // Puts the marks in order; a mark that overlaps another is an error naming both lines.
  void finish(const std::string& file_name);

  [[nodiscard]] bool empty() const noexcept { return marks_.empty(); }
  [[nodiscard]] std::span<const BlockMark> all() const noexcept { return marks_; }
  // The mark that covers `bank`:`address` (bank as BlockMark keeps it), or null.
  [[nodiscard]] const BlockMark* covering(std::uint32_t bank, std::uint16_t address) const noexcept;

 private:
  std::vector<BlockMark> marks_;
};

}  // namespace talvex
