#pragma once

#include "converter/line_list.h"

namespace talvex {

// The four line lists that a conversion run works on; the window owns them.
struct LineLists {
  LineList source;        // the listing, as loaded
  LineList output;        // the converted assembler source, as saved
  LineList targets;       // every branch target, in listing order
  LineList intermediate;  // one line per listing line: address, mnemonic, operands
};

// Converts the listing in `lists.source` into `lists.output`:
//  1. appends the end marker to the source list;
//  2. empties the output, target and intermediate lists;
//  3. first pass: each source line before the first end marker gives its intermediate
//     line, and its branch target if it has one;
//  4. closes the intermediate and target lists with end markers;
//  5. second pass: each intermediate line gives its label line, if any, and its
//     converted line.
// A failure ("Unable to insert a line") stops the run where it arises; the lists keep
// what was appended before.
void run_conversion(LineLists& lists);

}  // namespace talvex
