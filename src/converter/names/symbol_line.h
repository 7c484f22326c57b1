#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "converter/text/byte_order_mark.h"

namespace talvex {

// One line of a symbol file, as rgblink and Game Boy debuggers write them, once its
// line end is gone:
//   "BB:AAAA Name"    a label: bank (any number of hex digits) and address (one to four);
//   "BOOT:AAAA Name"  a name of the boot ROM ("boot" in any case), never a cartridge's;
//   "VALUE Name"      an exported numeric constant (one to eight hex digits, no bank);
//   "BB:AAAA .kind"   a block mark (a second field that starts with "."; BlockMarks);
//   one field alone   kept for extensions of the format: ignored;
// blanks and tabs between and around the fields, a ";" comment at the end, or nothing at
// all. Fields after the second are the name's metadata, ignored.
struct SymbolLine {
  enum class Kind : std::uint8_t { kNothing, kOneField, kLabel, kBoot, kConstant };
  Kind kind = Kind::kNothing;
  std::uint32_t bank = 0;   // of a label
  std::uint32_t value = 0;  // a label's address or a constant's value
  // Whether the second field is a block mark ("." first) rather than a name.
  [[nodiscard]] bool is_mark() const noexcept { return name.starts_with('.'); }
  // Any run of bytes without a blank: whether RGBDS can take it is asked later, since a
  // name it cannot take (one that rgblink wrote with "\u" escapes, say) is left out, not
  // an error.
  std::string_view name;
};

// The fields of `text`, or nothing when it has no shape a symbol file's line may have.
[[nodiscard]] std::optional<SymbolLine> read_symbol_line(std::string_view text) noexcept;

// Calls `visit(line)` for each line of a symbol file's `text`, without its line end: a
// line ends at LF, CR LF or a lone CR, and a UTF-8 byte-order mark before the first is
// skipped. Lines are counted as an editor shows them.
template <class Visit>
void for_each_symbol_text_line(std::string_view text, Visit&& visit) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      visit(text);
      return;
    }
    visit(text.substr(0, end));
    const bool cr_lf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (cr_lf ? 2 : 1));
  }
}

}  // namespace talvex
