#pragma once

#include <string>
#include <string_view>

#include "converter/line_list.h"
#include "converter/target_index.h"

namespace talvex {

// Turns one intermediate line into the output: its label line "L" + address + ":" when
// its address (characters 1-4) is a collected target, then its converted line (from
// character 5 on), where a jr/jp/call whose last four characters are a collected target
// has them replaced by the label name. `scratch` is reused from line to line.
void label_pass(std::string_view intermediate_line, const TargetIndex& targets,
                LineList& output, std::string& scratch);

// Runs the label pass over the intermediate list up to its first end marker.
void second_pass(const LineList& intermediate, const LineList& targets, LineList& output);

}  // namespace talvex
