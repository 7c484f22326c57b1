#include "files/listing_reader.h"

#include <cstring>
#include <new>
#include <utility>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/io_error.h"
#include "files/system_file.h"

namespace talvex {

namespace {

// Large enough that a read costs little beside its copy, small enough to stay in the
// processor's cache between the read and the scan.
constexpr std::size_t kBlockSize = std::size_t{128} << 10;

}  // namespace

ListingReader::ListingReader(NativeFile fd, std::string file_name)
    : fd_(fd), file_name_(std::move(file_name)) {
  buffer_.resize_unwritten(kBlockSize);
}

void ListingReader::start_over() {
  check_unchanged();
  start_ = 0;
  filled_ = 0;
  offset_ = 0;
  at_end_ = false;
}

void ListingReader::check_unchanged() {
  const FileStamp stamp = stamp_of(fd_);
  if (!stamp_) {
    stamp_ = stamp;
  } else if (stamp != *stamp_) {
    throw Error(std::string(kListingChangedMessage));
  }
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
      throw Error(std::string(kOutOfMemoryMessage));
    }
  }
  std::size_t got = 0;
  try {
    got = read_at(fd_, buffer_.data() + filled_, buffer_.size() - filled_, offset_);
  } catch (const IoError& error) {
    if (file_name_.empty()) throw;
    throw error.named(file_name_);
  }
  if (got == 0) at_end_ = true;
  filled_ += got;
  offset_ += got;
}

}  // namespace talvex
