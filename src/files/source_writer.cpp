#include "files/source_writer.h"

#include "files/io_error.h"
#include "files/system_file.h"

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
  try {
    write_all(fd_, bytes);
  } catch (const IoError& error) {
    if (file_name_.empty()) throw;
    throw error.named(file_name_);
  }
}

}  // namespace talvex
