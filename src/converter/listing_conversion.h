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
// the first, until `visit` returns false; it is called twice. `out` takes lines with
// `write_line(text)` and `write_line(instruction, comment_prefix, comment)`.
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
    const ConvertedLine converted(line, targets, form);
    if (converted.has_label()) out.write_line(converted.label());
    out.write_line(converted.instruction(), converted.comment_prefix(), converted.comment());
    return true;
  });
  if (form == SourceForm::kModern) {
    for (const std::string& definition : collection.outside_target_definitions()) {
      out.write_line(definition);
    }
  }
}

}  // namespace talvex
