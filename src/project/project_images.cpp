/*
 * Collects the image marks that lie in ROM and swaps the listing's bytes for them with lines that
 * the output can turn into INCBIN. The constructor makes the images, sorted by ROM offset and
 * without overlaps; take then fills in their bytes and notes which listing lines touch them.
 * keep_known or drop_all settles which images stay, and must come after the last take and before
 * the conversion reads lines, because touches and marker lines name an image by its index in
 * images_. While reading, make_lines splits a touched line, and original_line uses the recorded
 * line counts to get back to the listing's numbers.
 */
#include "project/project_images.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "converter/program/memory_map.h"
#include "converter/text/hex_digits.h"

namespace talvex {

namespace {

// A name that every system takes for a file: letters, digits, "_" and "-" kept, any
// other byte "_".
std::string file_name_of(std::string_view name) {
  std::string file(name);
  for (char& c : file) {
    // The cast matters: isalnum is undefined for a negative char. Bytes are judged singly, so a
    // letter of two bytes in UTF-8 becomes two underscores in the C locale, and "Font.Tiles"
    // becomes "Font_Tiles".
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') c = '_';
  }
  return file;
}

// Of the names of an image's address, the first that does not end in "End" (which ends
// the block before it, as "TilesEnd" does), else the first; empty for none.
std::string_view image_name(std::span<const std::string> names) noexcept {
  // The view given points into `names`, so the constructor copies it with file_name_of in the same
  // expression.
  for (const std::string& name : names) {
    if (!name.ends_with("End")) return name;
  }
  return names.empty() ? std::string_view{} : std::string_view(names.front());
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// In tiles, while the mark's width is in pixels. Without a width, an image smaller than the
// default row is as wide as it has tiles. filler_tiles divides by the result, so it must not be 0:
// a mark needs at least one tile, and a width, if given, of at least kTilePixels.
unsigned ProjectImage::columns() const noexcept {
  const std::uint32_t tiles = mark.length / kTileBytes;
  if (mark.width) return *mark.width / kTilePixels;
  return std::min(tiles, kDefaultImageWidth / kTilePixels);
}

unsigned ProjectImage::filler_tiles() const noexcept {
  const unsigned tiles = mark.length / kTileBytes;
  const unsigned per_row = columns();
  // With 16 tiles a row, 20 tiles leave 4 in the last row and need 12 blanks. The outer remainder
  // is for full rows: 32 tiles give 16 - 0, which must become 0 and not a whole blank row.
  return (per_row - tiles % per_row) % per_row;
}

std::string ProjectImage::incbin_line(std::size_t from, std::size_t to) const {
  std::string line = " INCBIN \"gfx/" + name + ".2bpp\"";
  // INCBIN takes a start and a length, not an end: bytes [0x10, 0x30) give ", $10, $20". The whole
  // image needs no range.
  if (from != 0 || to != mark.length) {
    std::array<char, 48> range{};
    std::snprintf(range.data(), range.size(), ", $%zX, $%zX", from, to - from);
    line += range.data();
  }
  return line + "\r\n";
}

ProjectImages::ProjectImages(const BlockMarks& marks, const AddressNames* names,
                             const RomBanks& banks) {
  std::vector<std::string> taken;
  for (const BlockMark& mark : marks.all()) {
    if (mark.kind != BlockKind::kImage || mark.address >= memory_region(Region::kVram).start)
      continue;
    ProjectImage image;
    image.mark = mark;
    // The mark's address made a ROM offset: bank 3, $4100 gives 3 * 0x4000 + 0x100 = 0xC100. Below
    // $4000, or in a program without banks, the address is the offset already and the mark's bank
    // is not used.
    image.offset = mark.address < 0x4000 || banks.without_banks()
                       ? mark.address
                       : std::size_t{mark.bank} * kRomBankSize + (mark.address - 0x4000U);
    const auto copy = banks.copy_of_name(mark.bank, mark.address);
    std::string name;
    if (names != nullptr && copy)
      name = file_name_of(image_name(names->names_of(mark.address, *copy)));
    // Reached when no names were given, the address has no copy, or it has no name. The bank and
    // address then make one, such as "image_003_4100".
    if (name.empty()) {
      std::array<char, 32> made{};
      std::snprintf(made.data(), made.size(), "image_%03u_%04X", mark.bank, mark.address);
      name = made.data();
    }
    // Names apart on a system that does not tell case apart either.
    const std::string base = name;
    // Each candidate is tested again, since "Font_2" may itself be a name already taken. The
    // number is added to `base`, so a third "Font" becomes "Font_3" and not "Font_2_3".
    for (unsigned n = 2; std::ranges::count(taken, lower(name)) != 0; ++n) {
      name = base + "_" + std::to_string(n);
    }
    taken.push_back(lower(name));
    image.name = std::move(name);
    image.bytes.resize(mark.length);
    image.listed.resize(mark.length);
    images_.push_back(std::move(image));
  }
  // Stable, so that of two marks with the same offset the one that came first in the marks stays
  // in front and is the one kept below.
  std::ranges::stable_sort(images_, {}, &ProjectImage::offset);
  // Marks of two banks that are one in a program without banks (00:4000 and 01:4000):
  // the first is the image, the other none.
  for (std::size_t index = 1; index < images_.size();) {
    const ProjectImage& before = images_[index - 1];
    if (images_[index].offset < before.offset + before.mark.length) {
      // The next image moves into this place, so the index stays and that image is compared with
      // the same `before`.
      images_.erase(images_.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      ++index;
    }
  }
}

void ProjectImages::take(const ListedPart& part, std::size_t line) {
  if (!part.bank) return;
  // The images in order of their offsets, none overlapping another: those that the
  // part's few bytes touch are found, not looked through.
  const std::size_t first = part.rom_offset(0);
  // The part must hold at least one byte, as the subtraction is unsigned.
  const std::size_t last = part.rom_offset(part.count - 1U);
  // Finds the first image whose last byte is at or after the part's first. The search needs those
  // last bytes to ascend, which the constructor's sorting and removal of overlaps ensure. A part
  // that starts on the very last byte of an image still finds it.
  const auto from = std::ranges::lower_bound(images_, first, {}, [](const ProjectImage& image) {
    return image.offset + image.mark.length - 1;
  });
  for (auto index = static_cast<std::size_t>(from - images_.begin());
       index < images_.size() && images_[index].offset <= last; ++index) {
    ProjectImage& image = images_[index];
    bool touched = false;
    for (unsigned i = 0; i < part.count; ++i) {
      const std::size_t offset = part.rom_offset(i);
      if (offset < image.offset || offset >= image.offset + image.mark.length) continue;
      image.bytes[offset - image.offset] = part.byte(i);
      image.listed[offset - image.offset] = true;
      touched = true;
    }
    // A line's touches stand last: it is read whole before the next.
    bool noted = false;
    for (auto at = touches_.rbegin(); !noted && at != touches_.rend() && at->line == line; ++at) {
      noted = at->image == index;
    }
    // One touch for a line and image, even if the line comes in several parts. Lines must be taken
    // in ascending order: read and original_line walk touches_ forward once and rely on it.
    if (touched && !noted) touches_.push_back({line, static_cast<std::uint32_t>(index), 0});
  }
}

std::size_t ProjectImages::keep_known(std::span<const std::uint8_t> rom) {
  std::vector<ProjectImage> kept;
  // The old image count stands for "dropped". It is never below the new count, so the test in
  // erase_if below catches it.
  std::vector<std::size_t> index_of(images_.size(), images_.size());
  for (std::size_t index = 0; index < images_.size(); ++index) {
    ProjectImage& image = images_[index];
    const bool in_rom = !rom.empty() && image.offset + image.mark.length <= rom.size();
    if (in_rom) {
      // The ROM's bytes replace the listed ones too. Without a ROM that reaches the image's end, a
      // single byte missing from the listing drops the image.
      std::copy_n(rom.begin() + static_cast<std::ptrdiff_t>(image.offset), image.mark.length,
                  image.bytes.begin());
    } else if (std::ranges::count(image.listed, false) != 0) {
      continue;
    }
    index_of[index] = kept.size();
    kept.push_back(std::move(image));
  }
  const std::size_t left = images_.size() - kept.size();
  images_ = std::move(kept);
  // Runs after images_ has been replaced, as it compares with the new size. Touches of kept images
  // get their new index; those of dropped images go, so their lines are read as they stand.
  std::erase_if(touches_, [&index_of, this](Touch& touch) {
    touch.image = static_cast<std::uint32_t>(index_of[touch.image]);
    return touch.image >= images_.size();
  });
  return left;
}

std::size_t ProjectImages::drop_all() noexcept {
  const std::size_t count = images_.size();
  images_.clear();
  touches_.clear();
  return count;
}

std::vector<ImageSection> ProjectImages::sections_not_listed(ListedRom& listed,
                                                             bool without_banks) const {
  std::vector<ImageSection> sections;
  for (const ProjectImage& image : images_) {
    listed.for_each_unlisted(
        image.offset, image.offset + image.mark.length, [&](std::size_t from, std::size_t to) {
          const std::size_t at = from - image.offset;
          const std::size_t address = image.mark.address + at;
          // An image can begin below $4000 and run past it, so the bank is chosen by the address
          // where the missing range starts. For an image at $4100 of bank 3 that lacks bytes
          // [0x10, 0x30), the section is at $4110 of bank 3.
          const unsigned bank = without_banks || address < 0x4000 ? 0 : image.mark.bank;
          sections.push_back({bank, rom_section_line("gfx", bank, address) +
                                        image.incbin_line(at, to - image.offset)});
        });
    // Marked only after the walk, which would otherwise find nothing unlisted.
    listed.mark(image.offset, image.bytes);
  }
  return sections;
}

// Looks only at images that this line touches, because the address alone does not tell banks
// apart. next_touch_ must stand on the line's first touch, where read puts it. Null means that the
// byte is outside them.
const ProjectImage* ProjectImages::image_at(std::size_t line,
                                            std::uint16_t address) const noexcept {
  for (std::size_t at = next_touch_; at < touches_.size() && touches_[at].line == line; ++at) {
    const ProjectImage& image = images_[touches_[at].image];
    if (address >= image.mark.address && address < image.mark.end()) return &image;
  }
  return nullptr;
}

void ProjectImages::add_bytes_line(std::uint16_t address, const std::uint8_t* bytes,
                                   unsigned count) {
  // A line in the listing's columns with its address and bytes alone.
  read_room_.append(listing_columns::kAddress.at, ' ');
  std::array<char, 4> digits{};
  write_hex(digits.data(), address, 4);
  read_room_.append(digits.data(), digits.size());
  for (unsigned i = 0; i < count; ++i) {
    read_room_ += ' ';
    write_hex(digits.data(), bytes[i], 2);
    read_room_.append(digits.data(), 2);
  }
  // Ends are kept as offsets, since read_room_ may move as it grows; read cuts its views once
  // make_lines is done.
  read_ends_.push_back(read_room_.size());
}

// With an image 0 at $5000, a line with three bytes from $4FFF is read as six: the byte at $4FFF,
// the marker "0 0", the byte at $5000, the marker "0 1", the byte at $5001, and the end marker.
// `outside` has room for three bytes, so a line may not hold more outside the images.
void ProjectImages::make_lines(const ListedBytes& listed) {
  read_room_.clear();
  read_ends_.clear();
  std::array<std::uint8_t, 3> outside{};
  unsigned outside_count = 0;
  std::uint16_t outside_start = 0;
  bool inside = false;
  const auto end_inside = [this, &inside] {
    if (!inside) return;
    read_room_.append(kEndMarker);
    read_ends_.push_back(read_room_.size());
    inside = false;
  };
  const auto flush_outside = [this, &outside, &outside_count, &outside_start] {
    if (outside_count == 0) return;
    add_bytes_line(outside_start, outside.data(), outside_count);
    outside_count = 0;
  };
  for (unsigned i = 0; i < listed.count; ++i) {
    const auto address = static_cast<std::uint16_t>(listed.address + i);
    const std::uint8_t byte = listed.byte(i);
    const ProjectImage* image = image_at(touches_[next_touch_].line, address);
    if (image == nullptr) {
      end_inside();
      if (outside_count == 0) outside_start = address;
      outside[outside_count++] = byte;
      continue;
    }
    // The bytes before the image must go out ahead of its marker to keep the order of addresses.
    flush_outside();
    inside = true;
    read_room_.append(kByteMarker);
    read_room_.append(std::to_string(static_cast<std::size_t>(image - images_.data())));
    read_room_ += ' ';
    read_room_.append(std::to_string(address - image->mark.address));
    read_ends_.push_back(read_room_.size());
    add_bytes_line(address, &byte, 1);
  }
  end_inside();
  flush_outside();
}

std::size_t ProjectImages::original_line(std::size_t number) const noexcept {
  std::size_t added = 0;
  for (const Touch& touch : touches_) {
    if (touch.lines == 0) continue;
    const std::size_t first = touch.line + added;
    if (number < first) break;
    if (number < first + touch.lines) return touch.line;
    added += touch.lines - 1;
  }
  return number - added;
}

}  // namespace talvex
