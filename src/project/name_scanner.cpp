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

}  // namespace

unsigned NameScanner::later_copy_of(std::string_view name) noexcept {
  constexpr std::size_t kDigits = 4;
  // Far more copies than a ROM has banks: the table by copy stays small.
  constexpr std::size_t kMostCopyDigits = 5;
  if (name.size() < kDigits + 3 || name.size() > kDigits + 2 + kMostCopyDigits || name[0] != 'L' ||
      name[kDigits + 1] != '_' || name[kDigits + 2] == '0') {
    return 0;
  }
  for (std::size_t at = 1; at <= kDigits; ++at) {
    if (!(name[at] >= '0' && name[at] <= '9') && !(name[at] >= 'A' && name[at] <= 'F')) return 0;
  }
  unsigned copy = 0;
  for (const char c : name.substr(kDigits + 2)) {
    if (c < '0' || c > '9') return 0;
    copy = copy * 10 + static_cast<unsigned>(c - '0');
  }
  return copy;
}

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
  // A full dump has a later copy's label at nearly every line, named mostly by lines of
  // its own copy, all in one bank's file: those are not noted, and the uses from other
  // files (a far call from ROM0) are given their definition in finish().
  const unsigned copy = later_copy_of(name);
  if (copy == 0) {
    names_.define(name, file_);
  } else {
    if (copy >= copy_files_.size()) copy_files_.resize(copy + 1, kNoFile);
    if (copy_files_[copy] == kNoFile) copy_files_[copy] = file_;
    if (copy_files_[copy] != file_) names_.define(name, file_);
  }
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
  if (is_register(name)) return;
  const unsigned copy = later_copy_of(name);
  if (copy != 0 && copy < copy_files_.size() && copy_files_[copy] == file_) return;
  if (name.starts_with('.')) {
    scoped_.assign(scopes_[file_]).append(name);
    name = scoped_;
  }
  names_.use(name, file_);
}

void NameScanner::finish() {
  std::vector<std::pair<std::string, std::size_t>> defined;
  names_.for_each_taken([this, &defined](std::string_view name, std::size_t) {
    const unsigned copy = later_copy_of(name);
    if (copy != 0 && copy < copy_files_.size() && copy_files_[copy] != kNoFile) {
      defined.emplace_back(name, copy_files_[copy]);
    }
  });
  for (const auto& [name, file] : defined) names_.define(name, file);
}

}  // namespace talvex
