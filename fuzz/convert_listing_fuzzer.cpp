// The whole path of a listing: its bytes as a file, each way of reading it (whole for
// the window, in blocks for the batch program, held from a pipe), the rows the window
// shows and the bytes Save writes in both forms, and the modern form with names from a
// symbol file. Every result must be exactly what the plain implementation in
// tests/support gives.

#include <fcntl.h>
#include <unistd.h>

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

// The source that the batch program writes with these names and this bank.
std::string named_source(const std::string& listing_path) {
  const talvex::FileDescriptor file = talvex::open_listing(listing_path);
  talvex::ListingReader reader(file.get());
  SourceBytes streamed;
  talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); },
                          talvex::SourceForm::kModern, streamed,
                          talvex::NamingOptions{&fuzz_names(), kFuzzBank});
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
  const std::string named = talvex::testing::reference_convert(
      bytes, true, talvex::testing::ReferenceNaming{&fuzz_names(), kFuzzBank});
  FUZZ_CHECK(named_source(files().listing.path()) == named,
             "the modern form with names and a bank is the plain implementation's");
  FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
