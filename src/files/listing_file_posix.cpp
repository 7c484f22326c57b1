#include "files/listing_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
  ByteBuffer text;
  std::size_t filled = 0;
  try {
    // One byte more than a regular file's size tells at once whether it ended there;
    // the room grows only when it is full, and is never zero-filled before a read.
    text.resize_unwritten(regular ? static_cast<std::size_t>(info.st_size) + 1
                                  : std::size_t{64} << 10);
    advise_huge_pages(text);
    for (;;) {
      if (filled == text.size()) {
        text.resize_unwritten(2 * text.size());  // still more
        advise_huge_pages(text);
      }
      const ssize_t got = system_calls.read(fd, text.data() + filled, text.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw io_error_from_errno(errno, FileStep::kRead);
      }
      if (got == 0) break;
      const std::string_view read(text.data() + filled, static_cast<std::size_t>(got));
      filled += static_cast<std::size_t>(got);
      // A NUL ends the text, so reading can stop there: what matters for a device that
      // never ends. The bytes of a regular file up to its size are read anyway, and the
      // cut into lines stops at a NUL among them, so they are not scanned twice.
      const bool within_size = regular && filled <= static_cast<std::size_t>(info.st_size);
      if (!within_size && read.find('\0') != std::string_view::npos) break;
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
