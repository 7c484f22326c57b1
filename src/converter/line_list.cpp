#include "converter/line_list.h"

#include <algorithm>

namespace talvex {

void LineList::append_growing(std::string_view line) {
  if (ends_low_.size() >= max_lines_) throw_insert_error();
  const std::size_t old_size = bytes_.size();
  try {
    bytes_.append(line);
    push_end(bytes_.size());
  } catch (const std::exception&) {  // out of memory or of addressable size
    bytes_.truncate(old_size);
    throw_insert_error();
  }
}

void LineList::clear() noexcept {
  // Release the storage too: a cleared list of a huge listing should not pin its memory.
  bytes_.release();
  std::vector<std::uint32_t>().swap(ends_low_);
  std::vector<std::size_t>().swap(wraps_);
}

void LineList::reserve(std::size_t lines, std::size_t bytes) noexcept {
  try {
    ends_low_.reserve(ends_low_.size() + lines);
    bytes_.reserve(bytes_.size() + bytes);
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): a hint may fail
  }
}

void LineList::push_end_past_4_gib(std::size_t end) {
  const std::size_t previous = ends_low_.empty() ? 0 : end_of(ends_low_.size() - 1);
  const std::size_t index = ends_low_.size();
  ends_low_.push_back(static_cast<std::uint32_t>(end));
  try {
    // A single line may pass several boundaries; each one is recorded.
    for (std::size_t b = previous >> 32; b < (end >> 32); ++b) wraps_.push_back(index);
  } catch (...) {
    ends_low_.pop_back();
    while (!wraps_.empty() && wraps_.back() == index) wraps_.pop_back();
    throw;
  }
}

std::size_t LineList::high_part(std::size_t index) const noexcept {
  const auto passed = std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin();
  return static_cast<std::size_t>(passed) << 32;
}

void LineList::throw_index_error(std::size_t index) {
  throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

void LineList::throw_insert_error() { throw Error("Unable to insert a line"); }

}  // namespace talvex
