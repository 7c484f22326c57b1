#include "converter/names/block_marks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "converter/program/memory_map.h"
#include "converter/text/hex_digits.h"
#include "errors/error.h"
#include "errors/messages.h"

namespace talvex {

namespace {

struct KindName {
  BlockKind kind;
  std::string_view name;
  bool needs_length;
};

constexpr std::array kKinds = {
    KindName{BlockKind::kCode, ".code", false},
    KindName{BlockKind::kData, ".data", true},
    KindName{BlockKind::kText, ".text", true},
    KindName{BlockKind::kImage, ".image", true},
};

// One to eight hex digits, either case.
std::optional<std::uint32_t> hex_value(std::string_view text) noexcept {
  if (text.empty() || text.size() > 8 || !is_hex_number(text)) return std::nullopt;
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// Whether an ".image" mark's numbers make tiles that rgbgfx gives back byte for byte.
bool is_good_image(const BlockMark& mark) noexcept {
  if (mark.length % kTileBytes != 0) return false;
  if (mark.width && (*mark.width == 0 || *mark.width % kTilePixels != 0)) return false;
  if (!mark.palette) return true;
  if (*mark.palette > 0xFF) return false;
  unsigned shades = 0;
  for (unsigned colour = 0; colour < 4; ++colour) shades |= 1U << (*mark.palette >> (2 * colour) & 3);
  return shades == 0xF;
}

}  // namespace

MarkField read_mark_field(std::string_view field) noexcept {
  MarkField read;
  const auto malformed = [&read] {
    read.fault = MarkField::Fault::kMalformed;
    return read;
  };
  std::size_t colon = field.find(':');
  const std::string_view kind = field.substr(0, colon);
  const auto known = std::find_if(kKinds.begin(), kKinds.end(),
                                  [kind](const KindName& k) { return k.name == kind; });
  if (known == kKinds.end()) {
    read.fault = MarkField::Fault::kUnknownKind;
    return read;
  }
  read.mark.kind = known->kind;
  if (colon == std::string_view::npos) return known->needs_length ? malformed() : read;
  // The length, then the options, each after a ":".
  for (bool length = true; colon != std::string_view::npos; length = false) {
    field.remove_prefix(colon + 1);
    colon = field.find(':');
    const std::string_view part = field.substr(0, colon);
    if (length) {
      const auto bytes = hex_value(part);
      if (!bytes || *bytes == 0) return malformed();
      read.mark.length = *bytes;
      continue;
    }
    if (part.empty() || read.mark.kind != BlockKind::kImage) return malformed();
    std::optional<std::uint32_t>* const option = part.front() == 'w'   ? &read.mark.width
                                                 : part.front() == 'p' ? &read.mark.palette
                                                                       : nullptr;
    const auto value = hex_value(part.substr(1));
    if (option == nullptr || option->has_value() || !value) return malformed();
    *option = value;
  }
  if (read.mark.kind == BlockKind::kImage && !is_good_image(read.mark)) {
    read.fault = MarkField::Fault::kBadImage;
  }
  return read;
}

void BlockMarks::add(BlockMark mark, const std::string& file_name) {
  if (mark.address < memory_region(Region::kRomx).start) mark.bank = 0;
  if (region_of(mark.address) == Region::kNone) {
    throw Error(symbol_file_line_message(DiagnosticId::kBlockMarkOutsideProgram, file_name, mark.line));
  }
  if (mark.end() > region_end(mark.address)) {
    throw Error(symbol_file_line_message(DiagnosticId::kBlockMarkPastBank, file_name, mark.line));
  }
  marks_.push_back(mark);
}

void BlockMarks::finish(const std::string& file_name) {
  std::stable_sort(marks_.begin(), marks_.end(), [](const BlockMark& a, const BlockMark& b) {
    return std::pair{a.bank, a.address} < std::pair{b.bank, b.address};
  });
  for (std::size_t i = 1; i < marks_.size(); ++i) {
    const BlockMark& before = marks_[i - 1];
    const BlockMark& mark = marks_[i];
    if (mark.bank == before.bank && mark.address < before.end()) {
      const auto [first, second] = std::minmax(before.line, mark.line);
      throw Error(block_marks_overlap_message(file_name, second, first));
    }
  }
}

const BlockMark* BlockMarks::covering(std::uint32_t bank, std::uint16_t address) const noexcept {
  // The last mark that starts at or before the address; none overlaps another.
  const auto after = std::upper_bound(
      marks_.begin(), marks_.end(), std::pair{bank, address},
      [](const std::pair<std::uint32_t, std::uint16_t>& at, const BlockMark& mark) {
        return at < std::pair{mark.bank, mark.address};
      });
  if (after == marks_.begin()) return nullptr;
  const BlockMark& mark = *std::prev(after);
  return mark.bank == bank && address < mark.end() ? &mark : nullptr;
}

}  // namespace talvex
