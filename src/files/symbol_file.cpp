#include "files/symbol_file.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "converter/hex_digits.h"
#include "converter/symbol_name.h"
#include "errors/error.h"
#include "errors/messages.h"
#include "files/regular_file.h"
#include "files/system_file.h"

namespace talvex {

namespace {

struct SymbolLine {
  unsigned bank;
  std::uint16_t address;
  std::string_view name;
};

bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) noexcept {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A number of one to four hex digits, either case.
std::optional<std::uint16_t> hex_field(std::string_view text) noexcept {
  if (text.size() > 4 || !is_hex_number(text)) return std::nullopt;
  std::uint16_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// What a line holds once its comment and outer blanks are gone: "BB:AAAA Name". The
// name is any run of bytes without a blank; whether RGBDS can take it is asked later,
// since a name it cannot take is left out, not an error.
std::optional<SymbolLine> parse_symbol_line(std::string_view text) noexcept {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::size_t name_start = colon + 1;
  while (name_start < text.size() && !is_blank(text[name_start])) ++name_start;
  const auto bank = hex_field(text.substr(0, colon));
  const auto address = hex_field(text.substr(colon + 1, name_start - colon - 1));
  const std::string_view name = trimmed(text.substr(name_start));
  if (!bank || !address || name.empty()) return std::nullopt;
  for (const char c : name) {
    if (is_blank(c)) return std::nullopt;
  }
  return SymbolLine{*bank, *address, name};
}

// Code below $4000 is always bank 0 and code from $4000 to $7FFF the listing's bank;
// RAM and the rest of the map hold the same names whatever ROM bank is in place.
bool applies(const SymbolLine& line, unsigned bank) noexcept {
  if (line.address < 0x4000) return line.bank == 0;
  if (line.address < 0x8000) return line.bank == bank;
  return true;
}

// Read in blocks of this size, so that a symbol file of any size takes the memory of a
// block and its longest line.
constexpr std::size_t kBlockSize = std::size_t{64} << 10;

}  // namespace

SymbolFile read_symbol_file(const std::string& file_name, unsigned bank) {
  const FileDescriptor file = open_regular_file(file_name);
  SymbolFile symbols;
  std::size_t line_number = 0;
  const auto take = [&](std::string_view text) {
    ++line_number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = trimmed(text.substr(0, text.find(';')));
    if (text.empty()) return;
    const auto line = parse_symbol_line(text);
    if (!line) {
      throw Error(malformed_symbol_file_message(file_name, line_number));
    }
    if (!applies(*line, bank)) return;
    if (is_symbol_name(line->name) && AddressNames::may_name(line->address, line->name)) {
      symbols.names.add(line->address, line->name);
    } else {
      ++symbols.skipped_names;
    }
  };
  // Lines end at line feeds only; every other byte, a NUL too, stays as it is.
  std::string block(kBlockSize, '\0');
  std::string unfinished;  // the start of a line that a block ended in
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t got = read_at(file.get(), block.data(), block.size(), offset);
    if (got == 0) break;
    offset += got;
    std::string_view rest(block.data(), got);
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      if (unfinished.empty()) {
        take(rest.substr(0, end));
      } else {
        take(unfinished.append(rest.substr(0, end)));
        unfinished.clear();
      }
      rest.remove_prefix(end + 1);
    }
    unfinished.append(rest);
  }
  if (!unfinished.empty()) take(unfinished);
  return symbols;
}

}  // namespace talvex
