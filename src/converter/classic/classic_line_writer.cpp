#include "converter/classic/classic_line_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "converter/text/byte_lanes.h"
#include "converter/classic/converted_line.h"
#include "converter/text/listing_columns.h"
#include "converter/classic/operand_field.h"
#include "converter/classic/operand_rules.h"

namespace talvex {

namespace {

static_assert(kClassicLineRoom >= ConvertedLine::kMostBytesWritten);

std::size_t write_in_general(std::string_view listing_line, const TargetSet& targets,
                             char* out) noexcept {
  return ConvertedLine(listing_line, targets).write_to(out);
}

#if defined(__SSE2__)

using listing_columns::kAddress;
using listing_columns::kComment;
using listing_columns::kMnemonic;
using listing_columns::kOpcode;
// A line this long has its address and opcode fields whole and at least one character
// of its mnemonic; one that ends in the mnemonic has no operands.
constexpr std::size_t kShortestUsual = kMnemonic.at + 1;

constexpr unsigned kNoComma = OperandField::kNoComma;

// Whether a rule rewrites an address in its operands.
constexpr bool rewrites_address(OperandRule rule) noexcept {
  switch (rule) {
    case OperandRule::kHighPageStore:
    case OperandRule::kHighPageLoad:
    case OperandRule::kAbsoluteStore:
    case OperandRule::kAbsoluteLoad:
      return true;
    case OperandRule::kNone:
    case OperandRule::kImmediateSecond:
    case OperandRule::kImmediateFirst:
    case OperandRule::kBranchToSecond:
    case OperandRule::kBranchToFirst:
      return false;
  }
  return false;
}

// `lead` (" [$" or ",[$"), the first `count` characters of `digits` and "]": a high-page
// or absolute address; gives where they end.
char* write_address(char* at, const char (&lead)[4], std::uint32_t digits,
                    unsigned count) noexcept {
  std::memcpy(at, lead, 3);
  std::memcpy(at + 3, &digits, 4);
  at[3 + count] = ']';
  return at + 4 + count;
}

// The operands of the rules that keep the field's characters as they stand, with a "$"
// before the first or the second operand or none: the same stores for each, with
// lengths that the rule picks, so that a listing's mix of rules costs no jump on the
// rule. Gives where they end, or null for a field that the general path writes
// otherwise.
char* write_plain_operands(OperandRule rule, const OperandField& field, char* at) noexcept {
  const unsigned length = field.length;
  const unsigned comma = field.comma;
  const bool first_dollar = rule == OperandRule::kImmediateFirst;
  const bool second_dollar = rule == OperandRule::kImmediateSecond;
  const bool plain = !first_dollar && !second_dollar;
  const bool has_comma = comma != kNoComma;
  // A comma at either end of the field drops the comma or the blank, and a "$" before a
  // second operand that is missing writes ",$": the general path's.
  // (Bitwise, not short-circuit: each test a branch would be one that a listing's mix
  // of lines mispredicts.)
  const bool comma_at_an_end = has_comma & ((comma == 0) | (comma + 1 == length));
  if ((plain & (length != 0) & comma_at_an_end) | (second_dollar & (!has_comma | (comma == 0))))
    return nullptr;
  // The part of the field before the second "$", or the whole field; a first operand's
  // "$" goes with an empty second operand, whose comma is then dropped.
  const unsigned drop_comma = 0U - static_cast<unsigned>(first_dollar & (comma + 1 == length));
  const unsigned up_to_second = 0U - static_cast<unsigned>(second_dollar);
  unsigned head = (length & ~drop_comma) | (comma & drop_comma);
  head = (head & ~up_to_second) | ((comma + 1) & up_to_second);
  at[0] = ' ';
  at[1] = '$';
  store16(at + 1 + static_cast<unsigned>(first_dollar), field.taken);
  char* end = at + 1 + static_cast<unsigned>(first_dollar) + head;
  end[0] = '$';
  store16(end + 1, shift_down(field.taken, (comma + 1) & up_to_second & 15));
  end += (length - comma) & up_to_second;
  // An empty field of a rule that adds nothing: not even the blank.
  return (plain & (length == 0)) ? at : end;
}

// The instruction of a line whose rule rewrites an address in its operands: the high
// page's "[$40]" with "ldio", an absolute "[$C000]"; from the blank before the mnemonic.
char* write_address_instruction(std::string_view line, OperandRule rule, const OperandField& field,
                                char* at) noexcept {
  const __m128i taken = field.taken;
  const unsigned length = field.length;
  const unsigned comma = field.comma;
  const unsigned first_length = comma == kNoComma ? length : comma;
  const unsigned second_length = comma == kNoComma ? 0 : length - comma - 1;
  // The second operand from lane 0.
  const auto second = [taken, comma] {
    return shift_down(taken, comma == kNoComma ? 0 : comma + 1);
  };
  const bool high_page = rule == OperandRule::kHighPageStore || rule == OperandRule::kHighPageLoad;
  const std::uint32_t mnemonic = high_page ? word("ldio") : load4(line.data() + kMnemonic.at);
  store8(at, std::uint64_t{' '} | std::uint64_t{mnemonic} << 8);
  at += 5;
  // Where the digits stand in the operand, and how many. An operand too short for them
  // is the general path's.
  const OperandDigits& place = high_page ? kHighPageDigits : kAbsoluteDigits;
  const auto digits_at = static_cast<unsigned>(place.at);
  const auto digits = static_cast<unsigned>(place.count);
  if (rule == OperandRule::kHighPageStore || rule == OperandRule::kAbsoluteStore) {
    if (first_length < digits_at + digits) return nullptr;
    at = write_address(at, " [$", lanes_word(taken, digits_at), digits);
    if (second_length != 0) {
      *at = ',';
      store16(at + 1, second());
      at += 1 + second_length;
    }
  } else {
    if (first_length == 0 || second_length < digits_at + digits) return nullptr;
    *at = ' ';
    store16(at + 1, taken);
    at += 1 + comma;
    at = write_address(at, ",[$", lanes_word(second(), digits_at), digits);
  }
  return at;
}

// The instruction of a usual line at `at`, from the blank before the mnemonic; gives
// where it ends, or null for an operand field that only the general path writes as it
// should (blanks between characters, a comma at either end, a field too short for its
// rule).
char* write_instruction(std::string_view line, OperandRule rule, char* at) noexcept {
  if (line.size() < kMnemonic.end()) {
    // The mnemonic cut short by the line's end ("ret", "nop"), and no operands: the
    // line's last four bytes, shifted down to the mnemonic's part of them.
    if (rule != OperandRule::kNone && rule != OperandRule::kBranchToSecond &&
        rule != OperandRule::kBranchToFirst)
      return nullptr;
    const std::size_t part = line.size() - kMnemonic.at;
    const std::uint32_t mnemonic = load4(line.data() + line.size() - 4) >> (8 * (4 - part));
    store8(at, std::uint64_t{' '} | std::uint64_t{mnemonic} << 8);
    return at + 1 + part;
  }
  OperandField field;
  if (!read_operand_field(line, field)) return nullptr;
  if (rewrites_address(rule)) return write_address_instruction(line, rule, field, at);
  store8(at, std::uint64_t{' '} | std::uint64_t{load4(line.data() + kMnemonic.at)} << 8);
  return write_plain_operands(rule, field, at + 5);
}

#endif

}  // namespace

std::size_t write_classic_line(std::string_view listing_line, const TargetSet& targets,
                               char* out) noexcept {
#if defined(__SSE2__)
  if (listing_line.size() < kShortestUsual) return write_in_general(listing_line, targets, out);
  const char* line = listing_line.data();
  char* at = out;
  // The label line is written on every line and kept only where the address is a
  // target: a branch on it would be mispredicted wherever targets fall at random.
  store8(at, std::uint64_t{'L'} | std::uint64_t{load4(line + kAddress.at)} << 8 |
                 std::uint64_t{':'} << 40 | std::uint64_t{'\r'} << 48 | std::uint64_t{'\n'} << 56);
  at += targets.contains({line + kAddress.at, kAddress.width}) ? 8 : 0;
  const OperandRule rule = operand_rule_for({line + kOpcode.at, kOpcode.width});
  char* const instruction = at;
  at = write_instruction(listing_line, rule, at);
  if (at == nullptr) return write_in_general(listing_line, targets, out);
  if (rule == OperandRule::kHighPageStore || rule == OperandRule::kHighPageLoad) {
    if (const std::string_view comment = field_of(listing_line, kComment); !comment.empty()) {
      std::memcpy(at, "    ", 4);
      std::memcpy(at + 4, comment.data(), comment.size());
      at += 4 + comment.size();
    }
  } else if (const std::uint32_t mnemonic = load4(instruction + 1);
             mnemonic == word("jr  ") || mnemonic == word("jp  ") || mnemonic == word("call")) {
    // A branch names the label of whatever its last four characters hold.
    if (targets.contains({at - 4, 4})) {
      const std::uint32_t target = load4(at - 4);
      at[-4] = 'L';
      std::memcpy(at - 3, &target, 4);
      ++at;
    }
  }
  at[0] = '\r';
  at[1] = '\n';
  return static_cast<std::size_t>(at + 2 - out);
#else
  return write_in_general(listing_line, targets, out);
#endif
}

}  // namespace talvex
