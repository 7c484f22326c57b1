#include "project/name_scanner.h"

#include <algorithm>
#include <utility>

namespace talvex {

namespace {

[[nodiscard]] bool is_name_start(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}
[[nodiscard]] bool is_name_part(char c) noexcept {
  return is_name_start(c) || (c >= '0' && c <= '9') || c == '#' || c == '@' || c == '$';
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

NameScanner::NameScanner() : thread_([this] { read_lines(); }) {}

NameScanner::~NameScanner() {
  {
    const std::lock_guard<std::mutex> held(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void NameScanner::take(int file, std::string lines) {
  std::unique_lock<std::mutex> held(lock_);
  // A few blocks ahead at most: the writer waits rather than the memory growing.
  changed_.wait(held, [this] { return waiting_.size() < kMostWaiting; });
  waiting_.push_back({file, std::move(lines)});
  held.unlock();
  changed_.notify_all();
}

const NameUses& NameScanner::finish() {
  {
    const std::lock_guard<std::mutex> held(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return names_;
}

void NameScanner::read_lines() {
  try {
    for (;;) {
      Block block;
      {
        std::unique_lock<std::mutex> held(lock_);
        changed_.wait(held, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        block = std::move(waiting_.front());
        waiting_.pop_front();
      }
      changed_.notify_all();
      if (block.file >= static_cast<int>(scopes_.size())) scopes_.resize(static_cast<std::size_t>(block.file) + 1);
      file_ = block.file;
      std::string_view lines = block.lines;
      while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end == std::string_view::npos ? lines.size() : end);
        note_names(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
      }
    }
  } catch (...) {
    // Memory ran out: told at finish(); the blocks still waiting are dropped.
    const std::lock_guard<std::mutex> held(lock_);
    failure_ = std::current_exception();
    waiting_.clear();
    ending_ = true;
    changed_.notify_all();
  }
}

void NameScanner::note_names(std::string_view line) {
  if (line.empty()) return;
  if (line[0] == ' ' || line[0] == '\t') {
    note_uses(line);
  } else if (line.back() == ':') {
    note_label(line);
  }
}

void NameScanner::note_label(std::string_view line) {
  if (line.starts_with("LOAD ") || line.starts_with("ENDL") || line.starts_with(";")) return;
  std::string_view name = line.substr(0, line.find(':'));
  std::string& scope = scopes_[static_cast<std::size_t>(file_)];
  if (name.starts_with('.')) {
    scoped_.assign(scope).append(name);
    name = scoped_;
  } else if (name.find('.') == std::string_view::npos) {
    scope.assign(name);
  }
  if (!is_later_copy_label(name)) names_.define(name, file_);
}

void NameScanner::note_uses(std::string_view line) {
  // Past the mnemonic, up to the comment; strings are skipped whole.
  std::size_t at = line.find_first_not_of(" \t");
  while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
  while (at < line.size()) {
    const char c = line[at];
    if (c == ';') return;
    if (c == '"') {
      at = line.find('"', at + 1);
      if (at == std::string_view::npos) return;
      ++at;
    } else if (is_name_start(c)) {
      const std::size_t start = at;
      while (at < line.size() && is_name_part(line[at])) ++at;
      note_use(line.substr(start, at - start));
    } else if (c == '$' || c == '%' || (c >= '0' && c <= '9')) {
      ++at;
      while (at < line.size() && is_name_part(line[at])) ++at;
    } else {
      ++at;
    }
  }
}

void NameScanner::note_use(std::string_view name) {
  if (is_register(name) || is_later_copy_label(name)) return;
  if (name.starts_with('.')) {
    scoped_.assign(scopes_[static_cast<std::size_t>(file_)]).append(name);
    name = scoped_;
  }
  names_.use(name, file_);
}

}  // namespace talvex
