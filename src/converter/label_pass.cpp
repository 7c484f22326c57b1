#include "converter/label_pass.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "converter/end_marker.h"

namespace talvex {

namespace {

constexpr std::size_t kAddressLength = 4;

// Four characters as one word, in memory order, so a mnemonic is compared in one step.
constexpr std::uint32_t word_of(std::string_view four) noexcept {
  return std::bit_cast<std::uint32_t>(std::array<char, 4>{four[0], four[1], four[2], four[3]});
}

// Characters 2-5 of a converted line that make it a branch. Compared exactly: a
// mnemonic written in capitals is no branch.
constexpr std::array<std::uint32_t, 3> kBranchMnemonics = {word_of("jr  "), word_of("jp  "),
                                                           word_of("call")};

[[nodiscard]] bool is_branch(std::string_view converted_line) noexcept {
  if (converted_line.size() < 1 + kAddressLength) return false;
  std::uint32_t mnemonic = 0;
  std::memcpy(&mnemonic, converted_line.data() + 1, sizeof mnemonic);
  return mnemonic == kBranchMnemonics[0] || mnemonic == kBranchMnemonics[1] ||
         mnemonic == kBranchMnemonics[2];
}

}  // namespace

void label_pass(std::string_view intermediate_line, const TargetIndex& targets,
                LineList& output, std::string& scratch) {
  const std::string_view address = intermediate_line.substr(0, kAddressLength);
  if (targets.contains(address)) {
    scratch.clear();
    scratch += 'L';
    scratch += address;
    scratch += ':';
    output.append(scratch);
  }

  const std::string_view converted =
      intermediate_line.size() > kAddressLength ? intermediate_line.substr(kAddressLength)
                                                : std::string_view{};
  if (is_branch(converted)) {
    // The branch operand is whatever the last four characters hold, as the first pass
    // wrote it: a target only if some branch collected exactly that text.
    const std::size_t target_start = converted.size() - kAddressLength;
    const std::string_view target = converted.substr(target_start);
    if (targets.contains(target)) {
      scratch.assign(converted.substr(0, target_start));
      scratch += 'L';
      scratch += target;
      output.append(scratch);
      return;
    }
  }
  output.append(converted);
}

void second_pass(const LineList& intermediate, const LineList& targets, LineList& output) {
  const TargetIndex index(targets);
  std::string scratch;
  for (std::size_t i = 0;; ++i) {
    const std::string_view line = intermediate.at(i);
    if (is_end_marker(line)) break;
    label_pass(line, index, output, scratch);
  }
}

}  // namespace talvex
