#include "converter/names/symbol_line.h"

#include <charconv>

#include "converter/text/hex_digits.h"

namespace talvex {

namespace {

bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) noexcept {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A number of hex digits, either case, of at most `most` digits once leading zeros are
// gone (a bank may be written with any number of them).
std::optional<std::uint32_t> hex_field(std::string_view text, std::size_t most,
                                       bool leading_zeros) noexcept {
  if (!is_hex_number(text)) return std::nullopt;
  if (leading_zeros) {
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  }
  if (text.size() > most) return std::nullopt;
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

}  // namespace

std::optional<SymbolLine> read_symbol_line(std::string_view text) noexcept {
  text = trimmed(text.substr(0, text.find(';')));
  if (text.empty()) return SymbolLine{};
  std::size_t number_end = 0;
  while (number_end < text.size() && !is_blank(text[number_end])) ++number_end;
  const std::string_view number = text.substr(0, number_end);
  const std::string_view name = trimmed(text.substr(number_end));
  if (name.empty()) return std::nullopt;
  for (const char c : name) {
    if (is_blank(c)) return std::nullopt;
  }
  SymbolLine line;
  line.name = name;
  const std::size_t colon = number.find(':');
  if (colon == std::string_view::npos) {
    const auto value = hex_field(number, 8, false);
    if (!value) return std::nullopt;
    line.kind = SymbolLine::Kind::kConstant;
    line.value = *value;
    return line;
  }
  const auto bank = hex_field(number.substr(0, colon), 8, true);
  const auto address = hex_field(number.substr(colon + 1), 4, false);
  if (!bank || !address) return std::nullopt;
  line.kind = SymbolLine::Kind::kLabel;
  line.bank = *bank;
  line.value = *address;
  return line;
}

}  // namespace talvex
