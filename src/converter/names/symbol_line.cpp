#include "converter/names/symbol_line.h"

#include <charconv>
#include <utility>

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

// The first field of `text` (no blank before it), and what follows it.
std::pair<std::string_view, std::string_view> first_field(std::string_view text) noexcept {
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end])) ++end;
  return {text.substr(0, end), trimmed(text.substr(end))};
}

bool is_boot(std::string_view bank) noexcept {
  constexpr std::string_view kBoot = "boot";
  if (bank.size() != kBoot.size()) return false;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    if ((bank[i] | 0x20) != kBoot[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<SymbolLine> read_symbol_line(std::string_view text) noexcept {
  text = trimmed(text.substr(0, text.find(';')));
  if (text.empty()) return SymbolLine{};
  const auto [number, rest] = first_field(text);
  SymbolLine line;
  if (rest.empty()) {
    line.kind = SymbolLine::Kind::kOneField;
    return line;
  }
  line.name = first_field(rest).first;
  const std::size_t colon = number.find(':');
  if (colon == std::string_view::npos) {
    const auto value = hex_field(number, 8, false);
    if (!value) return std::nullopt;
    line.kind = SymbolLine::Kind::kConstant;
    line.value = *value;
    return line;
  }
  const std::string_view bank_field = number.substr(0, colon);
  const bool boot = is_boot(bank_field);
  const auto bank = boot ? std::optional<std::uint32_t>{0} : hex_field(bank_field, 8, true);
  const auto address = hex_field(number.substr(colon + 1), 4, false);
  if (!bank || !address) return std::nullopt;
  line.kind = boot ? SymbolLine::Kind::kBoot : SymbolLine::Kind::kLabel;
  line.bank = *bank;
  line.value = *address;
  return line;
}

}  // namespace talvex
