// The whole path of a listing: its bytes as a file, each way of reading it (whole for
// the window, in blocks for the batch program, held from a pipe), the rows the window
// shows and the bytes Save writes in both forms. Every result must be exactly what the
// plain implementation in tests/support gives.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converted_listing.h"
#include "converter/line_cut.h"
#include "converter/listing_conversion.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/source_file.h"
#include "fuzz_check.h"
#include "memory_file.h"
#include "support/reference_conversion.h"

namespace {

using talvex::fuzz::files;
using Lines = std::vector<std::string>;

// The source as the batch program writes it: each converted line copied in blocks.
struct SourceBytes {
  std::string bytes;
  void write_line(std::string_view line) { bytes.append(line).append("\r\n"); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    bytes.append(first).append(second).append(third).append("\r\n");
  }
  void write_converted(const talvex::ConvertedLine& line) {
    std::string block(line.most_bytes_written(), '\0');
    block.resize(line.write_to(block.data()));
    FUZZ_CHECK(block == (line.has_label() ? std::string(line.label()) + "\r\n" : "") + line.text() +
                            "\r\n",
               "a converted line is written as it reads");
    bytes += block;
  }
};

// The lines and the source read from a pipe, where the size is not known beforehand.
void check_stream(std::string_view bytes, const Lines& lines) {
  int ends[2];
  FUZZ_CHECK(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
  const int capacity = ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  if (capacity >= 0 && bytes.size() <= static_cast<std::size_t>(capacity)) {
    FUZZ_CHECK(bytes.empty() || ::write(ends[1], bytes.data(), bytes.size()) ==
                                    static_cast<ssize_t>(bytes.size()),
               "the whole listing fits into the pipe");
    ::close(ends[1]);
    const talvex::ByteBuffer held = talvex::read_listing_text(ends[0]);
    Lines from_pipe;
    talvex::for_each_line(std::string_view(held.data(), held.size()), [&](std::string_view line) {
      from_pipe.emplace_back(line);
      return true;
    });
    FUZZ_CHECK(from_pipe == lines, "a pipe gives the same lines as a file");
  } else {
    ::close(ends[1]);
  }
  ::close(ends[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  files();  // made before the count: they stay open for good
  const int free_descriptor = talvex::fuzz::lowest_free_descriptor();
  talvex::testing::ReferenceLists expected;
  expected.source = talvex::testing::reference_split(bytes);
  const Lines lines = expected.source;
  talvex::testing::reference_run(expected);

  files().listing.replace(bytes);
  const talvex::ListingText listing = talvex::load_listing(files().listing.path());
  Lines loaded;
  for (std::size_t i = 0; i < listing.line_count(); ++i) loaded.emplace_back(listing.line(i));
  FUZZ_CHECK(loaded == lines, "the window holds the file's lines");
  check_stream(bytes, lines);

  const talvex::ConvertedListing rows(listing);
  FUZZ_CHECK(rows.row_count() == expected.output.size(), "the window shows every source line");
  for (std::size_t row = 0; row < rows.row_count(); ++row) {
    FUZZ_CHECK(rows.row(row) == expected.output[row], "each row is its source line");
  }

  for (const talvex::SourceForm form :
       {talvex::SourceForm::kClassic, talvex::SourceForm::kModern}) {
    const std::string source =
        talvex::testing::reference_convert(bytes, form == talvex::SourceForm::kModern);
    int created = 0;
    talvex::save_source(files().source.path(), listing.text(), form, [&created] { ++created; });
    FUZZ_CHECK(created == 1 && files().source.contents() == source,
               "Save writes exactly the source, each line with CR LF");

    const talvex::FileDescriptor file = talvex::open_listing(files().listing.path());
    talvex::ListingReader reader(file.get());
    SourceBytes streamed;
    talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); }, form,
                            streamed);
    FUZZ_CHECK(streamed.bytes == source, "the batch program's blocks give the same source");
  }
  FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
