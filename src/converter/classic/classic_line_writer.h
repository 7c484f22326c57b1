#pragma once

#include <cstddef>
#include <string_view>

#include "converter/classic/target_set.h"

namespace talvex {

// Room that write_classic_line needs after `out`: every line's label line and converted
// line, with the blocks of fixed size that it copies past their end.
inline constexpr std::size_t kClassicLineRoom = 128;

// Writes what `listing_line` becomes in the classic source, each line followed by CR LF,
// at `out`: its label line, if its address is a target, and its converted line, exactly
// as ConvertedLine makes them. Gives how many bytes belong to the lines; bytes after them,
// up to kClassicLineRoom, may be written too.
//
// Every line of a listing passes through here, so a line of the shape a debugger prints
// (address, opcode, mnemonic all whole, the operands together from their first column) is
// written straight from its columns, in a few vector steps; any other line goes through
// ConvertedLine.
std::size_t write_classic_line(std::string_view listing_line, const TargetSet& targets,
                               char* out) noexcept;

}  // namespace talvex
