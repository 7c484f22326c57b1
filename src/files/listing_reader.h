#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/text/byte_buffer.h"
#include "converter/text/line_cut.h"
#include "files/native_file.h"

namespace talvex {

// A listing file read in blocks of fixed size, from its first byte each time its lines
// are asked for, so that a listing of any size is converted in the same memory. Only a
// line longer than a block makes the block grow, to that line's length.
class ListingReader {
 public:
  // `fd` is a regular file open for reading; it stays open and is read from offset 0.
  // An error said in words names it as `file_name`.
  explicit ListingReader(NativeFile fd, std::string file_name = {});

  // Calls `visit(line)` for each line, from the first, until it returns false.
  template <class Visit>
  void for_each_line(Visit&& visit) {
    start_over();
    for (;;) {
      const LinesCut cut = cut_lines({buffer_.data() + start_, filled_ - start_}, !at_end_, visit);
      if (cut.stop != LinesCut::kNeedMore) return;
      start_ += cut.consumed;
      read_more();
    }
  }

 private:
  void start_over() noexcept;
  // Keeps the unfinished line, moved to the front, and reads the next block after it.
  void read_more();

  NativeFile fd_;
  std::string file_name_;
  ByteBuffer buffer_;
  std::size_t start_ = 0;     // where the unread lines begin in the buffer
  std::size_t filled_ = 0;    // how much of the buffer holds bytes read
  std::uint64_t offset_ = 0;  // where the next read starts in the file
  bool at_end_ = false;
};

}  // namespace talvex
