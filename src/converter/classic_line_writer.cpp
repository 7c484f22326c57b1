#include "converter/classic_line_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/converted_line.h"
#include "converter/operand_rules.h"

namespace talvex {

namespace {

static_assert(kClassicLineRoom >= ConvertedLine::kMostBytesWritten);

std::size_t write_in_general(std::string_view listing_line, const TargetSet& targets,
                             char* out) noexcept {
  return ConvertedLine(listing_line, targets).write_to(out);
}

#if defined(__SSE2__)

// Columns are counted from 1, offsets from 0.
constexpr std::size_t kAddressAt = 5;
constexpr std::size_t kOpcodeAt = 10;
constexpr std::size_t kMnemonicAt = 23;
constexpr std::size_t kOperandsAt = 28;
constexpr std::size_t kOperandColumns = 11;
constexpr std::size_t kTrailingAt = 40;
constexpr std::size_t kTrailingColumns = 10;
// A line this long has its address and opcode fields whole and at least one character
// of its mnemonic; one that ends in the mnemonic has no operands.
constexpr std::size_t kShortestUsual = kMnemonicAt + 1;
constexpr std::size_t kMnemonicEnd = kMnemonicAt + 4;

constexpr unsigned kNoComma = 16;

std::uint32_t load4(const char* at) noexcept {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

void store8(char* at, std::uint64_t value) noexcept { std::memcpy(at, &value, 8); }

// Four characters as the word that load4 reads from them.
constexpr std::uint32_t word(const char (&text)[5]) noexcept {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

__m128i load16(const char* at) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void store16(char* at, __m128i bytes) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// The lanes of `bytes` moved down by `count` (0-15), zeros coming in: _mm_srli_si128
// for a count known only when the line is read. In registers: a store and a load at
// another offset would stall the processor's store forwarding, on every line.
__m128i shift_down(__m128i bytes, unsigned count) noexcept {
  const __m128i by_eight = _mm_set1_epi64x(-static_cast<long long>(count >> 3 & 1));
  bytes = _mm_or_si128(_mm_and_si128(by_eight, _mm_srli_si128(bytes, 8)),
                       _mm_andnot_si128(by_eight, bytes));
  const int bits = static_cast<int>(count & 7) * 8;
  return _mm_or_si128(_mm_srl_epi64(bytes, _mm_cvtsi32_si128(bits)),
                      _mm_sll_epi64(_mm_srli_si128(bytes, 8), _mm_cvtsi32_si128(64 - bits)));
}

// Lanes `first` to `first + 3` of `bytes` as the word that load4 would read from them.
std::uint32_t lanes_word(__m128i bytes, unsigned first) noexcept {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(shift_down(bytes, first)));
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

// The operand columns, 29-39, in lanes 0-10 and blanks in the other lanes and in those
// past the line's end: blanks are dropped from the field, so a column that is missing
// reads as one. Reads no byte outside the line.
__m128i operand_columns(std::string_view line) noexcept {
  const std::size_t size = line.size();
  if (size <= kOperandsAt) return _mm_set1_epi8(' ');
  // Column 29 and the fifteen after it in lanes 0-15: the line's bytes up to column 44,
  // moved down so that column 29 comes to lane 0 when the line ends before that.
  // (The last sixteen bytes up to column 44, moved down by what is missing of them: no
  // branch on the line's length.)
  const std::size_t through = std::min(size, kOperandsAt + 16);
  const __m128i bytes = shift_down(load16(line.data() + through - 16),
                                   static_cast<unsigned>(kOperandsAt + 16 - through));
  // The lanes of the columns that the line has, up to column 39.
  const std::size_t present = std::min(size - kOperandsAt, kOperandColumns);
  const __m128i lane = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m128i columns = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(present)));
  return _mm_or_si128(_mm_and_si128(columns, bytes), _mm_andnot_si128(columns, _mm_set1_epi8(' ')));
}

// The operand field of a line whose operands stand together from column 29, with
// parentheses taken as brackets; false for any other.
struct OperandField {
  __m128i taken;
  unsigned length;
  unsigned comma;  // kNoComma when there is none
};

bool read_operand_field(std::string_view line, OperandField& field) noexcept {
  const __m128i columns = operand_columns(line);
  const auto lanes_equal_to = [&columns](char c) {
    return _mm_cmpeq_epi8(columns, _mm_set1_epi8(c));
  };
  const unsigned kept = ~static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to(' '))) &
                        ((1U << kOperandColumns) - 1);
  if ((kept & (kept + 1)) != 0) return false;  // not one run from column 29
  field.length = static_cast<unsigned>(std::countr_one(kept));
  const unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to(','))) & kept;
  // kNoComma when there is none, without a branch.
  field.comma = static_cast<unsigned>(std::countr_zero(commas | 1U << kNoComma));
  field.taken = _mm_add_epi8(columns, _mm_and_si128(lanes_equal_to('('), _mm_set1_epi8('[' - '(')));
  field.taken =
      _mm_add_epi8(field.taken, _mm_and_si128(lanes_equal_to(')'), _mm_set1_epi8(']' - ')')));
  return true;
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
  const std::uint32_t mnemonic = high_page ? word("ldio") : load4(line.data() + kMnemonicAt);
  store8(at, std::uint64_t{' '} | std::uint64_t{mnemonic} << 8);
  at += 5;
  // Where the digits stand in the operand, and how many: "[FF00+40]" gives "40",
  // "[C000]" gives "C000". An operand too short for them is the general path's.
  const unsigned digits_at = high_page ? 6 : 1;
  const unsigned digits = high_page ? 2 : 4;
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
  if (line.size() < kMnemonicEnd) {
    // The mnemonic cut short by the line's end ("ret", "nop"), and no operands: the
    // line's last four bytes, shifted down to the mnemonic's part of them.
    if (rule != OperandRule::kNone && rule != OperandRule::kBranchToSecond &&
        rule != OperandRule::kBranchToFirst)
      return nullptr;
    const std::size_t part = line.size() - kMnemonicAt;
    const std::uint32_t mnemonic = load4(line.data() + line.size() - 4) >> (8 * (4 - part));
    store8(at, std::uint64_t{' '} | std::uint64_t{mnemonic} << 8);
    return at + 1 + part;
  }
  OperandField field;
  if (!read_operand_field(line, field)) return nullptr;
  if (static_cast<unsigned>(rule) - static_cast<unsigned>(OperandRule::kHighPageStore) <=
      static_cast<unsigned>(OperandRule::kAbsoluteLoad) -
          static_cast<unsigned>(OperandRule::kHighPageStore))
    return write_address_instruction(line, rule, field, at);
  store8(at, std::uint64_t{' '} | std::uint64_t{load4(line.data() + kMnemonicAt)} << 8);
  return write_plain_operands(rule, field, at + 5);
}

#endif

}  // namespace

bool read_branch_target(std::string_view listing_line, OperandRule rule, TargetRoom& room,
                        std::string_view& target) noexcept {
#if defined(__SSE2__)
  // Lines shorter than the usual shape, whose operand columns are all missing, have
  // empty operands; the general path gives them.
  OperandField field;
  if (listing_line.size() < kShortestUsual || !read_operand_field(listing_line, field))
    return false;
  if (rule == OperandRule::kBranchToFirst) {
    store16(room.data(), field.taken);
    target = {room.data(), field.comma == kNoComma ? field.length : field.comma};
  } else {
    const bool has_second = field.comma != kNoComma;
    store16(room.data(), shift_down(field.taken, has_second ? field.comma + 1 : 0));
    target = {room.data(), has_second ? field.length - field.comma - 1 : 0};
  }
  return true;
#else
  (void)listing_line;
  (void)rule;
  (void)room;
  (void)target;
  return false;
#endif
}

std::size_t write_classic_line(std::string_view listing_line, const TargetSet& targets,
                               char* out) noexcept {
#if defined(__SSE2__)
  if (listing_line.size() < kShortestUsual) return write_in_general(listing_line, targets, out);
  const char* line = listing_line.data();
  char* at = out;
  // The label line is written on every line and kept only where the address is a
  // target: a branch on it would be mispredicted wherever targets fall at random.
  store8(at, std::uint64_t{'L'} | std::uint64_t{load4(line + kAddressAt)} << 8 |
                 std::uint64_t{':'} << 40 | std::uint64_t{'\r'} << 48 | std::uint64_t{'\n'} << 56);
  at += targets.contains({line + kAddressAt, 4}) ? 8 : 0;
  const OperandRule rule = operand_rule_for({line + kOpcodeAt, 2});
  char* const instruction = at;
  at = write_instruction(listing_line, rule, at);
  if (at == nullptr) return write_in_general(listing_line, targets, out);
  if (rule == OperandRule::kHighPageStore || rule == OperandRule::kHighPageLoad) {
    if (listing_line.size() > kTrailingAt) {
      const std::size_t trailing = std::min(listing_line.size() - kTrailingAt, kTrailingColumns);
      std::memcpy(at, "    ", 4);
      std::memcpy(at + 4, line + kTrailingAt, trailing);
      at += 4 + trailing;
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
