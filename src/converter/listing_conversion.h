#pragma once

#include <string>
#include <string_view>

#include "converter/address_facts.h"
#include "converter/end_marker.h"
#include "converter/modern_source.h"
#include "converter/rom_banks.h"
#include "converter/source_form.h"
#include "converter/target_collection.h"

namespace talvex {

// What the modern form takes besides the listing: the names of addresses (none when
// null; it must outlive the conversion) and the ROM banks of the copies of $4000-$7FFF.
struct NamingOptions {
  const AddressNames* names = nullptr;
  RomBanks banks;
};

// The UTF-8 byte-order mark that an editor may put before a listing's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The conversion of a whole listing, in two passes over its lines: the first collects
// every branch target, so that the second knows them all, whether a branch stands
// before or after the address it reaches, and writes each line's label line, if any,
// and its converted line. Both passes stop at the first line that is the end marker;
// the lines after it are never read.
//
// `read_lines(visit)` calls `visit(line)` for every line of the listing in order, from
// the first, until `visit` returns false; it is called twice. `out` takes what a
// listing line becomes in the classic form with `write_converted(listing_line, targets)`
// (write_classic_line writes it) and any other line with `write_line(text)` or
// `write_line(first, second, third)`.
template <class ReadLines, class Out>
void convert_listing(ReadLines&& read_lines, SourceForm form, Out& out,
                     const NamingOptions& naming = {}) {
  if (form == SourceForm::kModern) {
    // The modern form is written from the bytes; a byte-order mark is no part of them.
    const auto each_line = [&read_lines](auto&& visit) {
      bool first = true;
      read_lines([&visit, &first](std::string_view line) {
        if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        first = false;
        if (is_end_marker(line)) return false;
        visit(line);
        return true;
      });
    };
    AddressFacts facts(naming.names, naming.banks);
    each_line([&facts](std::string_view line) { facts.take(line); });
    facts.finish();
    ModernSource source(facts);
    each_line([&source, &out](std::string_view line) { source.write(line, out); });
    source.finish(out);
    return;
  }
  TargetCollection collection;
  read_lines([&collection](std::string_view line) {
    if (is_end_marker(line)) return false;
    collection.take(line);
    return true;
  });
  const TargetSet& targets = collection.targets();
  read_lines([&targets, &out](std::string_view line) {
    if (is_end_marker(line)) return false;
    out.write_converted(line, targets);
    return true;
  });
}

}  // namespace talvex
