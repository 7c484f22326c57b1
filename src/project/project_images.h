#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/names/address_names.h"
#include "converter/names/block_marks.h"
#include "converter/program/rom_banks.h"
#include "converter/text/listing_columns.h"
#include "project/listed_places.h"
#include "project/listed_rom.h"

namespace talvex {

// One ".image" mark of the symbol file that the project writes as gfx/NAME.png, which
// the Makefile makes into gfx/NAME.2bpp with rgbgfx for the sources to INCBIN.
struct ProjectImage {
  BlockMark mark;
  std::size_t offset = 0;  // its first byte's in the ROM
  std::string name;        // of its files, without the folder and the extension
  std::vector<std::uint8_t> bytes;
  std::vector<bool> listed;  // which of its bytes the listing holds

  [[nodiscard]] unsigned columns() const noexcept;
  // The blank tiles that fill out its last row, which rgbgfx is told to leave out.
  [[nodiscard]] unsigned filler_tiles() const noexcept;
  [[nodiscard]] unsigned palette() const noexcept {
    return mark.palette.value_or(kDefaultImagePalette);
  }
  // The line, with its CR LF, that includes its bytes [from, to) from gfx/NAME.2bpp.
  [[nodiscard]] std::string incbin_line(std::size_t from, std::size_t to) const;
};

// A section of a ROM bank's source file, its lines each with its CR LF.
struct ImageSection {
  unsigned bank;
  std::string lines;
};

// The ".image" marks of a symbol file in ROM, and the listing as the project's modern
// writer reads it where they are: each listing line that holds bytes of an image is read
// as lines of its own, every byte of the image one line after a marker line that names
// the image and the byte's place in it (ImageLines, at the output, puts INCBIN lines in
// their stead and keeps the label lines among them), the bytes outside it as a line of
// their own. The runs and copies stay as the listing has them; so do its line numbers in
// what the conversion reports (original_line).
class ProjectImages {
 public:
  // The marker lines, as the listing has them and as the writer's comment lines give them.
  static constexpr std::string_view kByteMarker = "\x01talvex image ";
  static constexpr std::string_view kEndMarker = "\x01talvex image end";
  static constexpr std::string_view kCommentStart = "; ";

  // The ".image" marks among `marks` in ROM, named by `names` (null: none) for the copies
  // that `banks` gives them.
  ProjectImages(const BlockMarks& marks, const AddressNames* names, const RomBanks& banks);

  [[nodiscard]] bool empty() const noexcept { return images_.empty(); }
  [[nodiscard]] const std::vector<ProjectImage>& images() const noexcept { return images_; }

  // Takes the part of listing line `line` (counted from 1), read before the conversion.
  void take(const ListedPart& part, std::size_t line);
  // Keeps the images whose every byte is known: listed, or in `rom` (empty: none given),
  // whence the others come; gives how many were left to be written as bytes.
  std::size_t keep_known(std::span<const std::uint8_t> rom);
  // Leaves every image to be written as bytes; gives how many there were.
  std::size_t drop_all() noexcept;
  // The sections that INCBIN the bytes of the images that `listed` lacks, which the ROM
  // gives; then marks every image's bytes listed.
  [[nodiscard]] std::vector<ImageSection> sections_not_listed(ListedRom& listed,
                                                              bool without_banks) const;

  // Calls `visit(text)` for the lines that the writer reads in place of listing line
  // `number`, `line`, until it returns false; gives false where it did.
  template <class Visit>
  bool read(std::string_view line, std::size_t number, Visit&& visit);

  // The number of the listing line that the writer's line `number` stands for.
  [[nodiscard]] std::size_t original_line(std::size_t number) const noexcept;

 private:
  struct Touch {
    std::size_t line;
    std::uint32_t image;
    // How many lines the listing line is read as, on its first touch once it is read;
    // 0 until then and on its other touches.
    std::uint32_t lines = 0;
  };
  // Writes the lines that a listing line whose bytes are `listed`, which the images touch,
  // is read as into read_room_, each ending at its entry of read_ends_.
  void make_lines(const ListedBytes& listed);
  void add_bytes_line(std::uint16_t address, const std::uint8_t* bytes, unsigned count);
  [[nodiscard]] const ProjectImage* image_at(std::size_t line, std::uint16_t address) const noexcept;

  std::vector<ProjectImage> images_;
  std::vector<Touch> touches_;  // in the order of the lines
  std::size_t next_touch_ = 0;
  // The lines that one listing line is read as, and each one's end.
  std::string read_room_;
  std::vector<std::size_t> read_ends_;
};

template <class Visit>
bool ProjectImages::read(std::string_view line, std::size_t number, Visit&& visit) {
  if (number == 1) next_touch_ = 0;
  while (next_touch_ < touches_.size() && touches_[next_touch_].line < number) ++next_touch_;
  ListedBytes listed;
  if (next_touch_ >= touches_.size() || touches_[next_touch_].line != number ||
      !read_listed_bytes(line, listed)) {
    return visit(line);
  }
  make_lines(listed);
  touches_[next_touch_].lines = static_cast<std::uint32_t>(read_ends_.size());
  std::size_t start = 0;
  for (const std::size_t end : read_ends_) {
    if (!visit(std::string_view(read_room_).substr(start, end - start))) return false;
    start = end;
  }
  return true;
}

}  // namespace talvex
