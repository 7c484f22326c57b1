#include "converter/classic/converted_line.h"

#include <algorithm>
#include <cstring>

namespace talvex {

namespace {

constexpr std::size_t kAddressLength = listing_columns::kAddress.width;

// Characters 2-5 of a converted line that make it a branch. Compared exactly: a
// mnemonic written in capitals is no branch.
bool is_branch(std::string_view converted) noexcept {
  if (converted.size() < 1 + kAddressLength) return false;
  const std::string_view mnemonic = converted.substr(1, 4);
  return mnemonic == "jr  " || mnemonic == "jp  " || mnemonic == "call";
}

// The line address: characters 1-4 of the intermediate line, which are the address
// field when it is whole and, on a line too short for one, what there is of it and
// the blank after it.
std::string_view line_address(std::string_view head) noexcept {
  return head.substr(0, kAddressLength);
}

}  // namespace

ConvertedLine::ConvertedLine(std::string_view listing_line, const TargetSet& targets) noexcept
    : line_(intermediate_line(ListingLine(listing_line))) {
  const std::string_view head = line_.head();
  const std::string_view address = line_address(head);
  if (targets.contains(address)) {
    label_[0] = 'L';
    std::memcpy(label_.data() + 1, address.data(), address.size());
    label_[1 + address.size()] = ':';
    label_size_ = address.size() + 2;
  }
  // The converted line is the intermediate line from its fifth character on.
  std::size_t size = head.size() > kAddressLength ? head.size() - kAddressLength : 0;
  char* converted = line_.head_.data() + kAddressLength;
  if (is_branch({converted, size})) {
    // The operand is whatever the last four characters hold, so a branch is labelled
    // from the end of its line, whatever stands before. Kept on purpose: an operand of
    // another length keeps its text unless exactly those four characters were collected.
    const std::size_t target_start = size - kAddressLength;
    if (targets.contains({converted + target_start, kAddressLength})) {
      std::memmove(converted + target_start + 1, converted + target_start, kAddressLength);
      converted[target_start] = 'L';
      ++size;
    }
  }
  instruction_ = {size == 0 ? line_.head_.data() : converted, size};
}

std::size_t ConvertedLine::write_to(char* out) const noexcept {
  char* at = out;
  if (label_size_ != 0) {
    std::memcpy(at, label_.data(), kLabelBlock);
    at += label_size_;
    *at++ = '\r';
    *at++ = '\n';
  }
  // The instruction lies in the intermediate line's buffer, which holds kLongestHead
  // bytes and more from wherever the instruction starts in it.
  std::memcpy(at, instruction_.data(), IntermediateLine::kLongestHead);
  at += instruction_.size();
  const std::string_view prefix = line_.comment_prefix();
  if (!prefix.empty()) {
    std::memcpy(at, IntermediateLine::kCommentPrefix.data(), kCommentPrefixBlock);
    at += prefix.size();
    std::memcpy(at, comment().data(), comment().size());
    at += comment().size();
  }
  *at++ = '\r';
  *at++ = '\n';
  return static_cast<std::size_t>(at - out);
}

std::string ConvertedLine::text() const {
  std::string text(instruction());
  text += comment_prefix();
  text += comment();
  return text;
}

bool short_line_has_label_line(std::string_view listing_line, const TargetSet& targets) noexcept {
  // The short field and the blank that the intermediate line puts after it.
  std::array<char, kAddressLength> address{};
  const std::string_view field = field_of(listing_line, listing_columns::kAddress);
  std::copy(field.begin(), field.end(), address.begin());
  address[field.size()] = ' ';
  return targets.contains({address.data(), field.size() + 1});
}

}  // namespace talvex
