#include "files/listing_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "errors/error.h"
#include "files/io_error.h"

namespace talvex {

namespace {

// Large enough that a read costs little beside its copy, small enough to stay in the
// processor's cache between the read and the scan.
constexpr std::size_t kBlockSize = std::size_t{128} << 10;

}  // namespace

ListingReader::ListingReader(int fd) : fd_(fd) { buffer_.resize_unwritten(kBlockSize); }

void ListingReader::start_over() noexcept {
  start_ = 0;
  filled_ = 0;
  offset_ = 0;
  at_end_ = false;
}

void ListingReader::read_more() {
  const std::size_t unfinished = filled_ - start_;
  if (start_ != 0 && unfinished != 0)
    std::memmove(buffer_.data(), buffer_.data() + start_, unfinished);
  start_ = 0;
  filled_ = unfinished;
  if (filled_ == buffer_.size()) {
    try {
      buffer_.resize_unwritten(2 * buffer_.size());  // a line longer than the block
    } catch (const std::bad_alloc&) {
      throw Error("Unable to insert a line");
    }
  }
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer_.data() + filled_, buffer_.size() - filled_, offset_);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw io_error_from_errno(errno, FileStep::kRead);
    }
    if (got == 0) at_end_ = true;
    filled_ += static_cast<std::size_t>(got);
    offset_ += got;
    return;
  }
}

}  // namespace talvex
