/*
 * Feeds one listing through the converter by different routes, so that their results can be
 * compared. Text held in memory goes line by line through a visitor into a SourceBytes sink, while
 * the block route reads the shared listing file, which the caller must have filled beforehand. The
 * Save and pipe checks compare their results themselves and trap on a difference. The offered
 * names are one table, from which the converter's name set is built once.
 */
#include "listing_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/source_file.h"
#include "fuzz_check.h"
#include "memory_file.h"

namespace talvex::fuzz {

void SourceBytes::check_room(std::size_t written, std::size_t room) {
  FUZZ_CHECK(written <= room, "lines written in place keep to their room");
}

ListingText listing_of(std::string_view bytes) {
  ByteBuffer buffer;
  buffer.resize_unwritten(bytes.size());
  // memcpy needs valid pointers even for zero bytes, and an empty view may hold a null one.
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return ListingText(std::move(buffer));
}

std::string converted(const ListingText& listing, SourceForm form, const NamingOptions& naming) {
  SourceBytes out;
  convert_listing(
      [&listing](auto&& visit) {
        for (std::size_t i = 0; i < listing.line_count(); ++i) {
          // The visitor returns false to end the walk early.
          if (!visit(listing.line(i))) break;
        }
      },
      form, out, naming);
  return out.bytes;
}

std::string converted_in_blocks(SourceForm form, const NamingOptions& naming) {
  // The reader is given only the descriptor, so its owner is declared first and closed last.
  const FileDescriptor file = open_listing(files().listing.path());
  ListingReader reader(file.get());
  SourceBytes streamed;
  convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); }, form, streamed,
                  naming);
  return streamed.bytes;
}

void check_save(std::string_view listing_text, SourceForm form, const std::string& source) {
  int created = 0;
  save_source(files().source.path(), listing_text, form, NamingOptions{},
              [&created] { ++created; });
  // The callback has to run exactly once, and the file is read back only after save_source has
  // returned.
  FUZZ_CHECK(created == 1 && files().source.contents() == source,
             "Save writes exactly the source, each line with CR LF");
}

void check_stream(std::string_view bytes, const Lines& lines) {
  int ends[2];
  FUZZ_CHECK(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
  const int capacity = ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  // Nothing reads until the whole input is written, so a listing larger than the pipe's capacity
  // would block the write forever; such an input is skipped.
  if (capacity >= 0 && bytes.size() <= static_cast<std::size_t>(capacity)) {
    FUZZ_CHECK(bytes.empty() || ::write(ends[1], bytes.data(), bytes.size()) ==
                                    static_cast<ssize_t>(bytes.size()),
               "the whole listing fits into the pipe");
    ::close(ends[1]);
    // The read reaches end of file only because the write end is already closed.
    const ByteBuffer held = read_listing_text(ends[0]);
    Lines from_pipe;
    for_each_line(std::string_view(held.data(), held.size()), [&](std::string_view line) {
      from_pipe.emplace_back(line);
      return true;
    });
    FUZZ_CHECK(from_pipe == lines, "a pipe gives the same lines as a file");
  } else {
    ::close(ends[1]);
  }
  ::close(ends[0]);
}

const std::vector<std::pair<unsigned, std::string>>& fuzz_offered_names() {
  // The order matters, as names are added in turn: 0x0153 is offered twice, and "Wait" comes for
  // both 0x0160 and 0x0170.
  static const std::vector<std::pair<unsigned, std::string>> offered = {
      {0x0150, "Start"},   {0x0153, "Start.loop"}, {0x0153, "Loop"},      {0x0160, "Wait"},
      {0x0170, "Wait"},    {0x0171, "L0150"},      {0x4000, "BankCode"},  {0x4002, "BankCode.next"},
      {0xC000, "wBuffer"}, {0xC100, "wBuffer.end"}, {0xFF40, "rLCDC"},    {0xFF80, "hCode"}};
  return offered;
}

const AddressNames& fuzz_names() {
  static const AddressNames names = [] {
    AddressNames made;
    for (const auto& [address, name] : fuzz_offered_names()) {
      made.add(static_cast<std::uint16_t>(address), name);
    }
    return made;
  }();
  return names;
}

}  // namespace talvex::fuzz
