#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "converter/byte_buffer.h"
#include "converter/byte_scan.h"
#include "errors/error.h"

namespace talvex {

// Where the next line of a text ends: `length` bytes of line, `consumed` bytes
// including its line end. Given by the reader of a text format to LineList::assign_text.
struct LineCut {
  std::size_t length;
  std::size_t consumed;
};

// An ordered list of byte lines, numbered from 0: append, read by index, remove all.
// The lines sit back to back in one byte arena with a 32-bit end offset each, so a list
// of a million lines costs two allocations, not a million.
class LineList {
 public:
  // A list holds at most this many lines; one more is "Unable to insert a line".
  static constexpr std::size_t kMaxLines = 2147483647;

  explicit LineList(std::size_t max_lines = kMaxLines) : max_lines_(max_lines) {}

  // Stores `line` up to its first NUL; the list keeps its lines when this fails.
  // Inline while the list has room, as it has for every line of a reserved list: then
  // nothing can fail and no call is made.
  void append(std::string_view line) {
    line = line.substr(0, first_nul(line));
    const std::size_t end = bytes_.size() + line.size();
    if (line.size() <= bytes_.room() && ends_low_.size() < ends_low_.capacity() &&
        ends_low_.size() < max_lines_ && end <= UINT32_MAX && wraps_.empty()) {
      bytes_.append(line);
      ends_low_.push_back(static_cast<std::uint32_t>(end));
      return;
    }
    append_growing(line);
  }

  // The line at `index`, valid until the list is next changed.
  [[nodiscard]] std::string_view at(std::size_t index) const {
    if (index >= ends_low_.size()) throw_index_error(index);
    const std::size_t start = index == 0 ? 0 : end_of(index - 1);
    return {bytes_.data() + start, end_of(index) - start};
  }

  void clear() noexcept;

  [[nodiscard]] std::size_t size() const noexcept { return ends_low_.size(); }
  [[nodiscard]] bool empty() const noexcept { return ends_low_.empty(); }
  // The bytes of all lines together, without any line ends.
  [[nodiscard]] std::size_t byte_count() const noexcept { return bytes_.size(); }

  // Room for `lines` more lines of `bytes` more bytes in all, so the arena never moves
  // while it fills. Only a hint: when the memory is not there, appends grow the list as
  // usual. Large reservations are address space only: untouched pages cost nothing.
  void reserve(std::size_t lines, std::size_t bytes) noexcept;

  // Replaces all lines by those that `next_line` cuts from `text`, taking over the
  // text's bytes as the arena so a loaded listing is held once. `next_line` is given
  // the unread rest and returns the next cut, or nothing at the end of the text. On a
  // failure the lines cut before it stay, as with a run of appends.
  template <class NextLine>
  void assign_text(ByteBuffer&& text, NextLine next_line);

 private:
  // append() when the list must grow, or may be full: may fail, and then rolls back.
  void append_growing(std::string_view line);
  [[noreturn]] static void throw_index_error(std::size_t index);
  [[noreturn]] static void throw_insert_error();

  [[nodiscard]] std::size_t end_of(std::size_t index) const noexcept {
    std::size_t end = ends_low_[index];
    if (!wraps_.empty()) end += high_part(index);
    return end;
  }
  [[nodiscard]] std::size_t high_part(std::size_t index) const noexcept;
  // Records that the line just stored ends at `end`; the caller rolls back on failure.
  // Inline for the common case, every line of a list below 4 GiB: no boundary to note.
  void push_end(std::size_t end) {
    if (end <= UINT32_MAX && wraps_.empty()) {
      ends_low_.push_back(static_cast<std::uint32_t>(end));
      return;
    }
    push_end_past_4_gib(end);
  }
  void push_end_past_4_gib(std::size_t end);

  ByteBuffer bytes_;
  std::vector<std::uint32_t> ends_low_;
  // One entry per 4 GiB boundary the end offsets have passed: the index of the first
  // line whose end lies beyond it. Empty for any list below 4 GiB.
  std::vector<std::size_t> wraps_;
  std::size_t max_lines_;
};

template <class NextLine>
void LineList::assign_text(ByteBuffer&& text, NextLine next_line) {
  clear();
  bytes_ = std::move(text);
  // Room for the most lines the text can hold, one a byte, so the end offsets are never
  // copied as they grow; pages that no line reaches are never touched.
  try {
    ends_low_.reserve(std::min(bytes_.size(), max_lines_));
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): only a hint
  }
  std::size_t read = 0;
  std::size_t write = 0;
  try {
    while (const std::optional<LineCut> cut =
               next_line(std::string_view(bytes_.data(), bytes_.size()).substr(read))) {
      if (ends_low_.size() >= max_lines_) throw_insert_error();
      // Lines move down over the line ends in front of them, never past unread bytes.
      if (write != read && cut->length != 0) {
        move_short(bytes_.data() + write, bytes_.data() + read, cut->length);
      }
      push_end(write + cut->length);
      write += cut->length;
      read += cut->consumed;
    }
  } catch (const Error&) {
    bytes_.truncate(write);
    throw;
  } catch (const std::exception&) {  // out of memory or of addressable size
    bytes_.truncate(write);
    throw_insert_error();
  } catch (...) {
    bytes_.truncate(write);  // bytes past the last line would join the next appended line
    throw;
  }
  bytes_.truncate(write);
}

}  // namespace talvex
