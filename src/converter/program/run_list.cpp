#include "converter/program/run_list.h"

namespace talvex {

namespace {

// A signed step as an unsigned number, its sign in the lowest bit, so that a small step
// back takes as few bytes as a small step forward.
std::uint64_t unsigned_step(std::int64_t step) noexcept {
  return (static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63);
}

std::int64_t signed_step(std::uint64_t value) noexcept {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::uint64_t read_number(const std::vector<std::uint8_t>& bytes, std::size_t& at) noexcept {
  std::uint64_t value = 0;
  for (unsigned shift = 0; at < bytes.size(); shift += 7) {
    const std::uint8_t byte = bytes[at++];
    value |= std::uint64_t{byte & 0x7FU} << shift;
    if ((byte & 0x80U) == 0) break;
  }
  return value;
}

}  // namespace

void RunList::append_number(std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void RunList::add(std::uint16_t start, unsigned copy) {
  const Step step{start - start_, std::int64_t{copy} - copy_, 1};
  start_ = start;
  copy_ = copy;
  ++size_;
  if (last_.count != 0 && step.start == last_.start && step.copy == last_.copy) {
    ++last_.count;
    return;
  }
  if (last_.count != 0) {
    append_number(unsigned_step(last_.start));
    append_number(unsigned_step(last_.copy));
    append_number(last_.count);
  }
  last_ = step;
}

std::optional<unsigned> RunList::Reader::next(std::uint16_t start) {
  if (read_ == list_.size_) return std::nullopt;
  if (left_ == 0) {
    if (at_ < list_.bytes_.size()) {
      start_step_ = signed_step(read_number(list_.bytes_, at_));
      copy_step_ = signed_step(read_number(list_.bytes_, at_));
      // Written from a size_t, so it fits one.
      left_ = static_cast<std::size_t>(read_number(list_.bytes_, at_));
    } else {
      start_step_ = list_.last_.start;
      copy_step_ = list_.last_.copy;
      left_ = list_.last_.count;
    }
  }
  --left_;
  ++read_;
  start_ += start_step_;
  copy_ += copy_step_;
  if (start_ != start) return std::nullopt;
  return static_cast<unsigned>(copy_);
}

}  // namespace talvex
