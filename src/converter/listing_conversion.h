#pragma once

#include <string>
#include <string_view>

#include "converter/converted_line.h"
#include "converter/end_marker.h"
#include "converter/source_form.h"
#include "converter/target_collection.h"

namespace talvex {

// The conversion of a whole listing, in two passes over its lines: the first collects
// every branch target, so that the second knows them all, whether a branch stands
// before or after the address it reaches, and writes each line's label line, if any,
// and its converted line. Both passes stop at the first line that is the end marker;
// the lines after it are never read.
//
// `read_lines(visit)` calls `visit(line)` for every line of the listing in order, from
// the first, until `visit` returns false; it is called twice. `out` takes what a
// listing line becomes with `write_converted(converted_line)` and any other line with
// `write_line(text)`.
template <class ReadLines, class Out>
void convert_listing(ReadLines&& read_lines, SourceForm form, Out& out) {
  TargetCollection collection(form);
  read_lines([&collection](std::string_view line) {
    if (is_end_marker(line)) return false;
    collection.take(line);
    return true;
  });
  const TargetSet& targets = collection.targets();
  read_lines([&targets, &out, form](std::string_view line) {
    if (is_end_marker(line)) return false;
    out.write_converted(ConvertedLine(line, targets, form));
    return true;
  });
  if (form == SourceForm::kModern) {
    for (const std::string& definition : collection.outside_target_definitions()) {
      out.write_line(definition);
    }
  }
}

}  // namespace talvex
