#pragma once

#include <span>
#include <string_view>

namespace talvex {

// Whether RGBDS takes `name` as a label, in a label line and in an operand: a letter or
// "_" first, then letters, digits and "_", "#", "$", "@"; at most one dot, neither first
// nor last, and not after a reserved word; not a reserved word (an instruction, a
// register, a condition, a directive or a function, in any case) nor one of the
// assembler's own predeclared symbols. A name with a dot is local to the label before
// it and can only be a label.
[[nodiscard]] bool is_symbol_name(std::string_view name) noexcept;

// The reserved words that is_symbol_name refuses, in capitals, sorted: for a test to ask
// the assembler about each.
[[nodiscard]] std::span<const std::string_view> reserved_words() noexcept;

}  // namespace talvex
