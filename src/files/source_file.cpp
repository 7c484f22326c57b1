#include "files/source_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "converter/byte_buffer.h"
#include "converter/end_marker.h"
#include "files/io_error.h"
#include "files/replaced_file.h"

namespace talvex {

namespace {

// Collects lines and writes them in large blocks: a line costs no system call.
class BufferedWriter {
 public:
  explicit BufferedWriter(int fd) noexcept : fd_(fd) {}

  void write(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - used_) {
      flush();
      if (bytes.size() >= buffer_.size()) {
        write_through(bytes);
        return;
      }
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // A line and its CR LF, which nearly always fit as they are: one test for room and
  // short copies, rather than two writes with a call to memcpy each.
  void write_line(std::string_view line) {
    if (line.size() + 2 > buffer_.size() - used_) {
      write(line);
      write("\r\n");
      return;
    }
    copy_short(buffer_.data() + used_, line);
    used_ += line.size();
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
  }

  void flush() {
    write_through({buffer_.data(), used_});
    used_ = 0;
  }

 private:
  void write_through(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throw io_error_from_errno(errno, FileStep::kWrite);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  int fd_;
  std::size_t used_ = 0;
  std::array<char, std::size_t{256} << 10> buffer_;
};

// What Save writes: the end marker goes in first, whatever the list holds, then the
// lines before the first end marker. After a failed write the bytes still waiting in
// the buffer are dropped, not written.
void write_lines(int fd, LineList& output) {
  output.append(kEndMarker);
  auto writer = std::make_unique<BufferedWriter>(fd);
  for (std::size_t i = 0;; ++i) {
    const std::string_view line = output.at(i);
    if (is_end_marker(line)) break;
    writer->write_line(line);
  }
  writer->flush();
}

}  // namespace

void save_source(const std::string& file_name, LineList& output) {
  ReplacedFile file(file_name);
  write_lines(file.fd(), output);
  file.commit();
}

void write_source(int fd, LineList& output) { write_lines(fd, output); }

}  // namespace talvex
