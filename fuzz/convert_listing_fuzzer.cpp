// The whole path of a listing: its bytes as a file, each way of reading it (whole for
// the window, in blocks for the batch program, held from a pipe), the rows the window
// shows and the bytes Save writes in both forms, and the modern form with names from a
// symbol file. Every result must be exactly what the plain implementation in
// tests/support gives.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/address_names.h"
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
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    std::string block(room, '\0');
    const std::size_t written = write(block.data());
    FUZZ_CHECK(written <= room, "lines written in place keep to their room");
    bytes.append(block, 0, written);
    return written;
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

// The batch program's blocks are 128 KB: the input is put after one line of filler that
// ends just before a block edge, the edge falling within the input, so that any input
// is read across an edge. The input's branches may name the filler line, so the whole
// file is compared.
std::string across_a_block_edge(std::string_view bytes) {
  constexpr std::size_t kBlock = std::size_t{128} << 10;
  const std::size_t before_edge = std::min(bytes.size() / 2 + 1, kBlock / 2);
  std::string padded(kBlock - before_edge - 2, 'x');
  padded += "\r\n";
  padded.append(bytes);
  return padded;
}

// A few names where listings often have code and data: plain and dotted, in ROM0, in
// ROMX, in RAM, in HRAM and in the I/O page that no section holds, and a bank near the
// last so that later copies of $4000-$7FFF run past it.
const talvex::AddressNames& fuzz_names() {
  static const talvex::AddressNames names = [] {
    talvex::AddressNames made;
    made.add(0x0150, "Start");
    made.add(0x0153, "Start.loop");
    made.add(0x0160, "Wait");
    made.add(0x4000, "BankCode");
    made.add(0x4002, "BankCode.next");
    made.add(0xC000, "wBuffer");
    made.add(0xC100, "wBuffer.end");
    made.add(0xFF40, "rLCDC");
    made.add(0xFF80, "hCode");
    return made;
  }();
  return names;
}
constexpr unsigned kFuzzBank = 509;

// The source the batch program converts the listing file to, read in blocks.
std::string converted_in_blocks(talvex::SourceForm form, const talvex::NamingOptions& naming = {}) {
  const talvex::FileDescriptor file = talvex::open_listing(files().listing.path());
  talvex::ListingReader reader(file.get());
  SourceBytes streamed;
  talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); }, form, streamed,
                          naming);
  return streamed.bytes;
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
  const talvex::ListingText listing(talvex::load_listing(files().listing.path()));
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

    FUZZ_CHECK(converted_in_blocks(form) == source,
               "the batch program's blocks give the same source");
  }

  FUZZ_CHECK(converted_in_blocks(talvex::SourceForm::kModern,
                                 talvex::NamingOptions{&fuzz_names(), kFuzzBank}) ==
                 talvex::testing::reference_convert(
                     bytes, true, talvex::testing::ReferenceNaming{&fuzz_names(), kFuzzBank}),
             "the modern form with names and a bank is the plain implementation's");

  const std::string padded = across_a_block_edge(bytes);
  files().listing.replace(padded);
  for (const talvex::SourceForm form :
       {talvex::SourceForm::kClassic, talvex::SourceForm::kModern}) {
    FUZZ_CHECK(converted_in_blocks(form) ==
                   talvex::testing::reference_convert(padded, form == talvex::SourceForm::kModern),
               "lines across a block edge give the same source");
  }
  FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
