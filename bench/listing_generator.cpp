#include "listing_generator.h"

#include <algorithm>
#include <array>

namespace talvex::bench {

namespace {

constexpr std::uint16_t kBankStart = 0x4000;
constexpr std::uint32_t kRomEnd = 0x8000;
constexpr std::uint32_t kBranchOneIn = 6;
constexpr std::uint32_t kOutsideOneIn = 10;
constexpr std::uint32_t kCommentOneIn = 12;
// How far, in instructions, a relative jump reaches back or forward.
constexpr std::uint32_t kRelativeReach = 24;

constexpr std::array<std::string_view, 8> kComments = {
    "; note",    "; loop",      "; wait for vblank", "; LCDC",
    "; counter", "; copy loop", "; bank switch",     "; (hl) = tile",
};

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Column positions (from 0) of the fields a debugger prints.
constexpr std::size_t kAddressColumn = 5;
constexpr std::size_t kMnemonicColumn = 23;
constexpr std::size_t kOperandColumn = 28;
constexpr std::size_t kCommentColumn = 40;

[[nodiscard]] bool is_entry(std::uint16_t address) noexcept {
  // A multiplicative hash picks every eighth address, spread evenly but not in a stride.
  return ((static_cast<std::uint32_t>(address) * 2654435761U) >> 29) == 0;
}

std::vector<std::uint16_t> draw_table(std::span<const PrintedForm> forms) {
  std::vector<std::uint16_t> table;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    table.insert(table.end(), forms[i].weight, static_cast<std::uint16_t>(i));
  }
  return table;
}

void put_hex(char* at, unsigned value, int digits) noexcept {
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = kHexDigits[value & 0xF];
    value >>= 4;
  }
}

}  // namespace

// Whether execution stops at the form: a return or a jump to where HL points.
[[nodiscard]] bool ends_path(const PrintedForm& form) noexcept {
  return (form.mnemonic == "ret" && form.operands.empty()) || form.mnemonic == "reti" ||
         form.operands == "(hl)";
}

ListingGenerator::ListingGenerator(std::uint64_t seed, std::string_view line_end,
                                   bool whole_program)
    : random_(seed),
      line_end_(line_end),
      whole_program_(whole_program),
      branch_draw_(draw_table(branch_forms())),
      other_draw_(draw_table(other_forms())) {}

std::size_t ListingGenerator::append_block(std::size_t max_lines, std::string& out) {
  // Lay the block out first, so that a branch can reach forward as well as back.
  block_.clear();
  entries_.clear();
  for (std::size_t i = 0; i < max_lines; ++i) {
    const PrintedForm& form = drawn_form(random_.below(kBranchOneIn) == 0);
    if (is_entry(next_address_)) entries_.push_back(block_.size());
    block_.push_back({&form, next_address_});
    const std::uint32_t next = next_address_ + length_of(form);
    next_address_ = next >= kRomEnd ? kBankStart : static_cast<std::uint16_t>(next);
  }
  for (std::size_t i = 0; i < block_.size(); ++i) append_line(block_[i], i, out);
  return block_.size();
}

const PrintedForm& ListingGenerator::drawn_form(bool branch) noexcept {
  const std::span<const PrintedForm> forms = branch ? branch_forms() : other_forms();
  const std::vector<std::uint16_t>& draw = branch ? branch_draw_ : other_draw_;
  for (;;) {
    const PrintedForm& form = forms[draw[random_.below(static_cast<std::uint32_t>(draw.size()))]];
    if (!whole_program_ || !ends_path(form)) return form;
  }
}

std::uint16_t ListingGenerator::absolute_target() noexcept {
  if (entries_.empty() || (!whole_program_ && random_.below(kOutsideOneIn) == 0)) {
    ++stats_.outside_targets;
    if (random_.below(2) == 0) return 0xFF80;
    return static_cast<std::uint16_t>(0xC000 + random_.below(0x2000));
  }
  return block_[entries_[random_.below(static_cast<std::uint32_t>(entries_.size()))]].address;
}

std::uint16_t ListingGenerator::relative_target(std::size_t from) noexcept {
  const std::size_t low = from > kRelativeReach ? from - kRelativeReach : 0;
  const std::size_t high = std::min(block_.size() - 1, from + kRelativeReach);
  const std::size_t wanted = low + random_.below(static_cast<std::uint32_t>(high - low + 1));
  // The entry nearest to the drawn instruction, when there is one within reach.
  const auto next = std::lower_bound(entries_.begin(), entries_.end(), wanted);
  std::size_t best = wanted;
  std::size_t best_distance = kRelativeReach + 1;
  if (next != entries_.end()) {
    best_distance = *next - wanted;
    best = *next;
  }
  if (next != entries_.begin() && wanted - *(next - 1) < best_distance) {
    best_distance = wanted - *(next - 1);
    best = *(next - 1);
  }
  return block_[best_distance <= kRelativeReach ? best : wanted].address;
}

void ListingGenerator::append_line(const Instruction& instruction, std::size_t index,
                                   std::string& out) {
  const PrintedForm& form = *instruction.form;
  std::array<char, 96> line{};
  std::fill(line.begin(), line.end(), ' ');

  put_hex(line.data() + kAddressColumn, instruction.address, 4);
  std::size_t at = kAddressColumn + 5;
  put_hex(line.data() + at, form.opcode, 2);
  at += 2;
  const auto put_byte = [&](unsigned value) {
    put_hex(line.data() + at + 1, value & 0xFF, 2);
    at += 3;
  };
  if (form.extra_byte >= 0) put_byte(static_cast<unsigned>(form.extra_byte));

  // The value that the placeholder stands for, and the bytes that encode it.
  unsigned value = 0;
  const char placeholder = placeholder_of(form);
  switch (placeholder) {
    case '#':
      value = random_.below(0x100);
      put_byte(value);
      break;
    case '@':
      // A memory operand names RAM; a plain one is any 16-bit value.
      value = form.operands.find('(') != std::string_view::npos ? 0xC000 + random_.below(0x2000)
                                                                : random_.below(0x10000);
      put_byte(value);
      put_byte(value >> 8);
      break;
    case '%':
      value = absolute_target();
      put_byte(value);
      put_byte(value >> 8);
      break;
    case '&': {
      value = relative_target(index);
      const unsigned after = instruction.address + length_of(form);
      put_byte(value - after);
      break;
    }
    default:
      break;
  }
  if (placeholder == '%' || placeholder == '&') ++stats_.branches;

  std::copy(form.mnemonic.begin(), form.mnemonic.end(), line.begin() + kMnemonicColumn);
  std::size_t end = kMnemonicColumn + form.mnemonic.size();
  if (!form.operands.empty()) {
    at = kOperandColumn;
    for (const char c : form.operands) {
      if (c == placeholder) {
        const int digits = placeholder == '#' ? 2 : 4;
        put_hex(line.data() + at, value, digits);
        at += static_cast<std::size_t>(digits);
      } else {
        line[at++] = c;
      }
    }
    end = at;
  }
  if (random_.below(kCommentOneIn) == 0) {
    const std::string_view comment = kComments[random_.below(kComments.size())];
    std::copy(comment.begin(), comment.end(), line.begin() + kCommentColumn);
    end = kCommentColumn + comment.size();
    ++stats_.comments;
  }

  out.append(line.data(), end);
  out.append(line_end_);
  ++stats_.lines;
  stats_.bytes += end + line_end_.size();
}

}  // namespace talvex::bench
