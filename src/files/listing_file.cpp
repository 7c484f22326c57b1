#include "files/listing_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "errors/error.h"
#include "files/io_error.h"
#include "files/regular_file.h"
#include "files/system_calls.h"

namespace talvex {

namespace {

// The room a stream is first read into, the room a regular file is first read into
// when it is larger, and the most bytes a read asks for: a NUL found in a block ends the
// reading, so a file of zeros costs one block whatever its size.
constexpr std::size_t kStreamRoom = std::size_t{64} << 10;
constexpr std::size_t kFirstRoom = std::size_t{64} << 20;
constexpr std::size_t kMostPerRead = std::size_t{16} << 20;

[[noreturn]] void throw_cannot_open(const std::string& file_name) {
  throw Error("Cannot open file " + file_name);
}

// A block of a large listing is touched page by page as it is read; in pages of 2 MB,
// where the system offers them, that is a few hundred page faults instead of a
// hundred thousand.
void advise_huge_pages(ByteBuffer& block) noexcept {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(block.data());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + block.size()) & ~(kHugePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  (void)block;
#endif
}

}  // namespace

FileDescriptor open_listing(const std::string& file_name) {
  FileDescriptor file(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // A folder opens for reading on this system but is no listing.
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw_cannot_open(file_name);
  }
  return file;
}

ByteBuffer read_listing_text(NativeFile fd) {
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
  // One byte more than a regular file's size tells at once whether it ended there.
  const std::size_t whole = regular ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  ByteBuffer text;
  std::size_t filled = 0;
  try {
    // The room grows only when it is full, up to the whole of a regular file, and is
    // never zero-filled before a read.
    text.resize_unwritten(regular ? std::min(whole, kFirstRoom) : kStreamRoom);
    advise_huge_pages(text);
    for (;;) {
      if (filled == text.size()) {
        const bool short_of_whole = text.size() < whole;
        text.resize_unwritten(short_of_whole ? std::min(whole, 2 * text.size()) : 2 * text.size());
        advise_huge_pages(text);
      }
      const std::size_t wanted = std::min(text.size() - filled, kMostPerRead);
      const ssize_t got = system_calls.read(fd, text.data() + filled, wanted);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw io_error_from_errno(errno, FileStep::kRead);
      }
      if (got == 0) break;
      const std::string_view read(text.data() + filled, static_cast<std::size_t>(got));
      filled += static_cast<std::size_t>(got);
      // A NUL ends the text, so reading stops there, in a regular file too: a file of
      // zeros, sparse, may be gigabytes long. The reads are a block long at most, so
      // nothing much past the NUL is read.
      if (std::memchr(read.data(), '\0', read.size()) != nullptr) break;
    }
  } catch (const std::bad_alloc&) {
    throw Error("Unable to insert a line");
  }
  text.truncate(filled);
  return text;
}

ListingText load_listing(const std::string& file_name, TargetCollection* targets) {
  // Only a regular file: a pipe or a device could keep the window waiting for ever.
  return load_listing(open_regular_file(file_name), file_name, targets);
}

ListingText load_listing(const FileDescriptor& file, const std::string& file_name,
                         TargetCollection* targets) {
  ByteBuffer text;
  try {
    text = read_listing_text(file.get());
  } catch (const IoError& error) {
    if (error.code() == EAGAIN) throw_cannot_open(file_name);
    throw;
  }
  try {
    return ListingText(std::move(text), targets);
  } catch (const std::bad_alloc&) {
    throw Error("Unable to insert a line");
  }
}

}  // namespace talvex
