#include "project/name_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace talvex {

namespace {

// What each byte may be in an operand, looked up rather than compared: the scan meets
// nearly every byte of the sources.
enum ByteKind : std::uint8_t {
  kNameStart = 1,  // letters, "_" and "."
  kNamePart = 2,   // those, digits and "#", "@", "$"
  kNumber = 4,     // a number starts: digits, "$", "%"
  kStop = 8,       // the line's end, a comment or a string
};

constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<std::size_t>(c)] = kNameStart | kNamePart;
  for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<std::size_t>(c)] = kNameStart | kNamePart;
  for (const char c : {'_', '.'}) kinds[static_cast<unsigned char>(c)] = kNameStart | kNamePart;
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = kNamePart | kNumber;
  kinds['$'] = kNamePart | kNumber;
  kinds['%'] = kNumber;
  kinds['#'] = kinds['@'] = kNamePart;
  for (const char c : {'\n', ';', '"'}) kinds[static_cast<unsigned char>(c)] = kStop;
  return kinds;
}();

[[nodiscard]] std::uint8_t kind_of(char c) noexcept {
  return kByteKinds[static_cast<unsigned char>(c)];
}

[[nodiscard]] bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

// The byte after the LF that ends the line of `at`.
[[nodiscard]] const char* after_line(const char* at) noexcept {
  while (*at != '\n') ++at;
  return at + 1;
}

// The registers and conditions that operands name, as the writer spells them: no label
// can have their names. Asked of nearly every operand, so by length and letters.
[[nodiscard]] bool is_register(std::string_view word) noexcept {
  switch (word.size()) {
    case 1:
      return std::string_view("abcdehlz").find(word[0]) != std::string_view::npos;
    case 2:
      return word == "af" || word == "bc" || word == "de" || word == "hl" || word == "sp" ||
             word == "nz" || word == "nc";
    case 3:
      return word == "hli" || word == "hld";
    default:
      return false;
  }
}

// Whether `name` is the label made for a copy past the first of an address ("L4000_1"):
// only that copy's lines, all in its bank's file, define it and name it, so it is never
// exported, and a full dump has one at nearly every line.
[[nodiscard]] bool is_later_copy_label(std::string_view name) noexcept {
  constexpr std::size_t kDigits = 4;
  if (name.size() < kDigits + 3 || name[0] != 'L' || name[kDigits + 1] != '_') return false;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = 1; at <= kDigits; ++at) {
    if (!is_digit(name[at]) && !(name[at] >= 'A' && name[at] <= 'F')) return false;
  }
  return std::all_of(name.begin() + kDigits + 2, name.end(), is_digit);
}

}  // namespace

void NameScanner::take(std::size_t file, std::string_view lines) {
  if (lines.empty()) return;
  // The scan stops at each line's LF; the last line is given one where it lacks it.
  if (lines.back() != '\n') {
    take(file, std::string(lines) + '\n');
    return;
  }
  file_ = file;
  if (file_ >= scopes_.size()) scopes_.resize(file_ + 1);
  const char* at = lines.data();
  end_ = at + lines.size();
  while (at < end_) at = is_blank(*at) ? note_uses(at) : note_label(at);
}

const char* NameScanner::note_label(const char* at) {
  const auto* const line_end =
      static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end_ - at)));
  std::string_view line(at, static_cast<std::size_t>(line_end - at));
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty() || line.back() != ':' || line.starts_with("LOAD ") || line.starts_with("ENDL") ||
      line.starts_with(";")) {
    return line_end + 1;
  }
  std::string_view name = line.substr(0, line.find(':'));
  std::string& scope = scopes_[file_];
  if (name.starts_with('.')) {
    scoped_.assign(scope).append(name);
    name = scoped_;
  } else if (name.find('.') == std::string_view::npos) {
    scope.assign(name);
  }
  if (!is_later_copy_label(name)) names_.define(name, file_);
  return line_end + 1;
}

const char* NameScanner::note_uses(const char* at) {
  // Past the mnemonic, up to the comment; strings are skipped whole.
  while (is_blank(*at)) ++at;
  while (!is_blank(*at) && *at != '\r' && *at != '\n') ++at;
  for (;;) {
    const std::uint8_t kind = kind_of(*at);
    if ((kind & kNameStart) != 0) {
      const char* const start = at;
      while ((kind_of(*++at) & kNamePart) != 0) {
      }
      note_use({start, static_cast<std::size_t>(at - start)});
    } else if ((kind & kNumber) != 0) {
      while ((kind_of(*++at) & kNamePart) != 0) {
      }
    } else if (kind == kStop) {
      if (*at == '\n') return at + 1;
      if (*at == ';') return after_line(at);
      // A string: up to its closing quote, or the line's end.
      ++at;
      while (*at != '"' && *at != '\n') ++at;
      if (*at == '\n') return at + 1;
      ++at;
    } else {
      ++at;
    }
  }
}

void NameScanner::note_use(std::string_view name) {
  if (is_register(name) || is_later_copy_label(name)) return;
  if (name.starts_with('.')) {
    scoped_.assign(scopes_[file_]).append(name);
    name = scoped_;
  }
  names_.use(name, file_);
}

}  // namespace talvex
