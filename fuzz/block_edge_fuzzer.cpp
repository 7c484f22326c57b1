// Big inputs across the batch program's block edges (128 KB). The conversions are
// checked against the plain implementation by the other targets, on small inputs; here
// each way of reading and writing in blocks must give what the listing read whole gives,
// and the lines that an edge cuts must be those a plain scan of the bytes finds. No slow
// reference runs over the whole input, so big inputs go fast.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "fuzz_check.h"
#include "listing_paths.h"
#include "memory_file.h"

using namespace talvex::fuzz;

namespace {

constexpr std::size_t kBlock = std::size_t{128} << 10;

// The input after one line of filler that ends just before a block edge, the edge
// falling within the input, so that even a short input is read across an edge.
std::string across_a_block_edge(std::string_view bytes) {
  const std::size_t before_edge = std::min(bytes.size() / 2 + 1, kBlock / 2);
  std::string padded(kBlock - before_edge - 2, 'x');
  padded += "\r\n";
  padded.append(bytes);
  return padded;
}

bool ends_line(char c) { return c == '\r' || c == '\n'; }

// The line that holds byte `at`, found plainly: from the line end before it to the one
// after it. Empty where `at` is itself a line end.
std::string_view line_around(std::string_view text, std::size_t at) {
  if (ends_line(text[at])) return {};
  std::size_t start = at;
  while (start > 0 && !ends_line(text[start - 1])) --start;
  std::size_t end = at;
  while (end < text.size() && !ends_line(text[end])) ++end;
  return text.substr(start, end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string padded =
      across_a_block_edge({reinterpret_cast<const char*>(data), size});
  files();  // made before the count: they stay open for good
  const int free_descriptor = lowest_free_descriptor();
  files().listing.replace(padded);

  const talvex::ListingText listing(talvex::load_listing(files().listing.path()));
  Lines whole;
  for (std::size_t i = 0; i < listing.line_count(); ++i) whole.emplace_back(listing.line(i));
  Lines in_blocks;
  {
    const talvex::FileDescriptor file = talvex::open_listing(files().listing.path());
    talvex::ListingReader reader(file.get());
    reader.for_each_line([&in_blocks](std::string_view line) {
      in_blocks.emplace_back(line);
      return true;
    });
  }
  FUZZ_CHECK(in_blocks == whole, "lines read in blocks are the lines read whole");
  check_stream(padded, whole);

  // Each line an edge cuts, as a plain scan finds it, is the line read whole that holds
  // the edge's byte (the text ends at its first NUL).
  const std::string_view text = std::string_view(padded).substr(0, padded.find('\0'));
  const char* const start = listing.text().data();
  std::size_t line = 0;
  for (std::size_t edge = kBlock; edge < text.size(); edge += kBlock) {
    const std::string_view cut = line_around(text, edge);
    if (cut.empty()) continue;
    while (line < listing.line_count() &&
           static_cast<std::size_t>(listing.line(line).data() - start) +
                   listing.line(line).size() <= edge) {
      ++line;
    }
    FUZZ_CHECK(line < listing.line_count() && listing.line(line) == cut &&
                   static_cast<std::size_t>(listing.line(line).data() - start) <= edge,
               "a line an edge cuts is read whole");
  }

  // Save converts the listing read whole and writes it in its blocks; the batch program
  // reads it in blocks.
  for (const talvex::SourceForm form :
       {talvex::SourceForm::kClassic, talvex::SourceForm::kModern}) {
    const std::string expected = converted_in_blocks(form);
    check_save(listing.text(), form, expected);
  }
  FUZZ_CHECK(lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
