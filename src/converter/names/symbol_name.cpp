#include "converter/names/symbol_name.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace talvex {

namespace {

// The words that RGBDS reads as keywords wherever a name could stand, whatever their
// case; sorted, in capitals, for a binary search.
constexpr std::array<std::string_view, 171> kReservedWords{
    "A",        "ACOS",       "ADC",        "ADD",        "AF",       "ALIGN",
    "AND",      "ASIN",       "ASSERT",     "ATAN",       "ATAN2",    "B",
    "BANK",     "BC",         "BIT",        "BITWIDTH",   "BREAK",    "BYTELEN",
    "C",        "CALL",       "CCF",        "CEIL",       "CHARCMP",  "CHARLEN",
    "CHARMAP",  "CHARSIZE",   "CHARSUB",    "CHARVAL",    "COS",      "CP",
    "CPL",      "D",          "DAA",        "DB",         "DE",       "DEC",
    "DEF",      "DI",         "DIV",        "DL",         "DS",       "DW",
    "E",        "EI",         "ELIF",       "ELSE",       "ENDC",     "ENDL",
    "ENDM",     "ENDR",       "ENDSECTION", "ENDU",       "EQU",      "EQUS",
    "EXPORT",   "FAIL",       "FATAL",      "FLOOR",      "FMOD",     "FOR",
    "FRAGMENT", "H",          "HALT",       "HIGH",       "HL",       "HLD",
    "HLI",      "HRAM",       "IF",         "INC",        "INCBIN",   "INCHARMAP",
    "INCLUDE",  "ISCONST",    "JP",         "JR",         "L",        "LD",
    "LDD",      "LDH",        "LDI",        "LOAD",       "LOG",      "LOW",
    "MACRO",    "MUL",        "NC",         "NEWCHARMAP", "NEXTU",    "NOP",
    "NZ",       "OAM",        "OPT",        "OR",         "POP",      "POPC",
    "POPO",     "POPS",       "POW",        "PRINT",      "PRINTLN",  "PURGE",
    "PUSH",     "PUSHC",      "PUSHO",      "PUSHS",      "RB",       "READFILE",
    "REDEF",    "REPT",       "RES",        "RET",        "RETI",     "REVCHAR",
    "RL",       "RLA",        "RLC",        "RLCA",       "ROM0",     "ROMX",
    "ROUND",    "RR",         "RRA",        "RRC",        "RRCA",     "RSRESET",
    "RSSET",    "RST",        "RW",         "SBC",        "SCF",      "SECTION",
    "SET",      "SETCHARMAP", "SHIFT",      "SIN",        "SIZEOF",   "SLA",
    "SP",       "SRA",        "SRAM",       "SRL",        "STARTOF",  "STATIC_ASSERT",
    "STOP",     "STRBYTE",    "STRCAT",     "STRCHAR",    "STRCMP",   "STRFIND",
    "STRFMT",   "STRIN",      "STRLEN",     "STRLWR",     "STRRFIND", "STRRIN",
    "STRRPL",   "STRSLICE",   "STRSUB",     "STRUPR",     "SUB",      "SWAP",
    "TAN",      "TZCOUNT",    "UNION",      "VRAM",       "WARN",     "WRAM0",
    "WRAMX",    "XOR",        "Z"};

// The symbols that the assembler defines itself, in their exact case: a label of that
// name is refused, or (for "__SCOPE__") defined but not usable in an operand.
constexpr std::array<std::string_view, 18> kPredeclaredSymbols{"_NARG",
                                                               "_RS",
                                                               "__DATE__",
                                                               "__ISO_8601_LOCAL__",
                                                               "__ISO_8601_UTC__",
                                                               "__RGBDS_MAJOR__",
                                                               "__RGBDS_MINOR__",
                                                               "__RGBDS_PATCH__",
                                                               "__RGBDS_RC__",
                                                               "__RGBDS_VERSION__",
                                                               "__SCOPE__",
                                                               "__TIME__",
                                                               "__UTC_DAY__",
                                                               "__UTC_HOUR__",
                                                               "__UTC_MINUTE__",
                                                               "__UTC_MONTH__",
                                                               "__UTC_SECOND__",
                                                               "__UTC_YEAR__"};

constexpr bool is_sorted_table(const auto& table) {
  return std::is_sorted(table.begin(), table.end());
}
static_assert(is_sorted_table(kReservedWords) && is_sorted_table(kPredeclaredSymbols));

constexpr std::size_t kLongestReservedWord = 13;  // "STATIC_ASSERT"

bool is_letter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_name(char c) noexcept { return is_letter(c) || c == '_'; }

bool continues_name(char c) noexcept {
  return starts_name(c) || (c >= '0' && c <= '9') || c == '#' || c == '$' || c == '@';
}

bool is_reserved_word(std::string_view word) noexcept {
  if (word.size() > kLongestReservedWord) return false;
  std::array<char, kLongestReservedWord> upper{};
  std::transform(word.begin(), word.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return std::binary_search(kReservedWords.begin(), kReservedWords.end(),
                            std::string_view(upper.data(), word.size()));
}

}  // namespace

std::span<const std::string_view> reserved_words() noexcept { return kReservedWords; }

bool is_symbol_name(std::string_view name) noexcept {
  if (name.empty() || !starts_name(name.front())) return false;
  const std::size_t dot = name.find('.');
  const std::string_view global = name.substr(0, dot);
  if (!std::all_of(global.begin(), global.end(), continues_name) || is_reserved_word(global))
    return false;
  if (dot == std::string_view::npos) {
    return !std::binary_search(kPredeclaredSymbols.begin(), kPredeclaredSymbols.end(), name);
  }
  const std::string_view local = name.substr(dot + 1);
  return !local.empty() && std::all_of(local.begin(), local.end(), continues_name);
}

}  // namespace talvex
