#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "files/native_file.h"

namespace talvex {

// Writes the lines of the source to an open file, each followed by CR LF, through a
// buffer of fixed size: a line costs no system call, and memory does not grow with the
// source. After a failed write the bytes still in the buffer are dropped. An error said
// in words names the file as `file_name`.
class SourceWriter {
 public:
  explicit SourceWriter(NativeFile fd, std::string file_name = {}) noexcept
      : fd_(fd), file_name_(std::move(file_name)) {}
  SourceWriter(const SourceWriter&) = delete;
  SourceWriter& operator=(const SourceWriter&) = delete;

  void write_line(std::string_view line) { write_line(line, {}, {}); }

  // A line in three pieces, as a converted line comes: the pieces and the CR LF nearly
  // always fit as they are, so one test for room and short copies do.
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    if (first.size() + second.size() + third.size() + 2 > buffer_.size() - used_) {
      write(first);
      write(second);
      write(third);
      write("\r\n");
      return;
    }
    put(first);
    put(second);
    put(third);
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
  }

  // Lets `write(at)` write whole lines, each with its CR LF, straight into the buffer:
  // up to `room` bytes at `at`, of which it gives how many belong to its lines. Gives
  // the same.
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    if (room > buffer_.size() - used_) flush();
    const std::size_t written = write(buffer_.data() + used_);
    used_ += written;
    return written;
  }

  // Hands every byte written so far to the system.
  void flush();

 private:
  // Copies a piece that fits; an empty piece may point nowhere, so it is not copied.
  void put(std::string_view piece) noexcept {
    if (piece.empty()) return;
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  void write(std::string_view bytes);
  void write_through(std::string_view bytes) const;

  NativeFile fd_;
  std::string file_name_;
  std::size_t used_ = 0;
  std::array<char, std::size_t{128} << 10> buffer_;
};

}  // namespace talvex
