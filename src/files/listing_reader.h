#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "converter/listing_lines.h"
#include "files/native_file.h"

namespace talvex {

// What tells one state of a file's text from another without reading it: its size and
// the time it was last written.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t written_seconds = 0;
  std::int64_t written_nanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the open file `fd`, a regular file. Throws IoError where it cannot be had.
[[nodiscard]] FileStamp stamp_of(NativeFile fd);

// A listing file read in blocks of fixed size, from its first byte each time its lines
// are asked for, so that a listing of any size is converted in the same memory. Only a
// line longer than a block makes the block grow, to that line's length. A file written
// to while it is read (a debugger still writing its dump) would give each pass other
// lines: its stamp is taken before the first pass and compared before and after each
// later one, and a change is an error.
class ListingReader {
 public:
  // `fd` is a regular file open for reading; it stays open and is read from offset 0.
  // An error said in words names it as `file_name`.
  explicit ListingReader(NativeFile fd, std::string file_name = {});

  // Calls `visit(line)` for each line, from the first, until it returns false. Throws
  // Error where the file has changed since the first pass began.
  template <class Visit>
  void for_each_line(Visit&& visit) {
    start_over();
    for (;;) {
      const LinesCut cut = cut_lines({buffer_.data() + start_, filled_ - start_}, !at_end_, visit);
      if (cut.stop != LinesCut::kNeedMore) break;
      start_ += cut.consumed;
      read_more();
    }
    check_unchanged();
  }

 private:
  // Starts a pass from the first byte, once the file is known not to have changed.
  void start_over();
  // Takes the file's stamp on the first call; throws where a later one differs from it.
  void check_unchanged();
  // Keeps the unfinished line, moved to the front, and reads the next block after it.
  void read_more();

  NativeFile fd_;
  std::string file_name_;
  ByteBuffer buffer_;
  std::size_t start_ = 0;     // where the unread lines begin in the buffer
  std::size_t filled_ = 0;    // how much of the buffer holds bytes read
  std::uint64_t offset_ = 0;  // where the next read starts in the file
  bool at_end_ = false;
  std::optional<FileStamp> stamp_;  // taken before the first pass
};

}  // namespace talvex
