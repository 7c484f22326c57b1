#include "files/source_writer.h"

#include <unistd.h>

#include <cerrno>

#include "files/io_error.h"

namespace talvex {

void SourceWriter::write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    flush();
    if (bytes.size() >= buffer_.size()) {
      write_through(bytes);
      return;
    }
  }
  put(bytes);
}

void SourceWriter::flush() {
  const std::size_t used = used_;
  used_ = 0;  // dropped also when the write fails
  write_through({buffer_.data(), used});
}

void SourceWriter::write_through(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw io_error_from_errno(errno, FileStep::kWrite);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace talvex
