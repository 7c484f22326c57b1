#include "converter/target_set.h"

#include <algorithm>

#include "converter/hex_digits.h"

namespace talvex {

namespace {

unsigned long value_of(const std::string& hex) { return std::stoul(hex, nullptr, 16); }

}  // namespace

void TargetSet::add(std::string_view key) {
  if (const int address = address_of(key); address >= 0) {
    addresses_.set(static_cast<std::size_t>(address));
    return;
  }
  others_.emplace(key);
}

std::vector<std::string> TargetSet::four_digit_texts() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::vector<std::string> texts;
  for (std::size_t address = 0; address < addresses_.size(); ++address) {
    if (!addresses_.test(address)) continue;
    texts.push_back({kDigits[address >> 12 & 15], kDigits[address >> 8 & 15],
                     kDigits[address >> 4 & 15], kDigits[address & 15]});
  }
  std::vector<std::string> mixed;
  for (const std::string& other : others_) {
    if (other.size() == 4 && is_hex_number(other)) mixed.push_back(other);
  }
  if (mixed.empty()) return texts;
  texts.insert(texts.end(), mixed.begin(), mixed.end());
  // Upper case sorts before lower case in ASCII, so equal addresses keep that order.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    const unsigned long va = value_of(a);
    const unsigned long vb = value_of(b);
    return va != vb ? va < vb : a < b;
  });
  return texts;
}

}  // namespace talvex
