#include "example_listing.h"

namespace talvex::testing {

const Lines example::kListingLines = {
    "     0150 C3 53 01     jp   0153",    "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153", "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",         "end"};
const Lines example::kOutput = {" jp   L0153",    "L0153:",      " xor  a",
                                " jr   nz,L0153", " call L4000", " reti"};
const Lines example::kModernOutput = [] {
  Lines lines;
  std::string_view source = kModernSourceFile;
  while (!source.empty()) {
    const std::size_t end = source.find("\r\n");
    lines.emplace_back(source.substr(0, end));
    source.remove_prefix(end + 2);
  }
  return lines;
}();

Lines with_end_markers(Lines lines, int count) {
  for (int i = 0; i < count; ++i) lines.emplace_back("end");
  return lines;
}

}  // namespace talvex::testing
