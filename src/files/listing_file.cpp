#include "files/listing_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/system_file.h"

namespace talvex {

namespace {

// The room a stream is first read into, the room a file of known size is first read into
// when it is larger, and the most bytes a read asks for: a NUL found in a block ends the
// reading, so a file of zeros costs one block whatever its size.
constexpr std::size_t kStreamRoom = std::size_t{64} << 10;
constexpr std::size_t kFirstRoom = std::size_t{64} << 20;
constexpr std::size_t kMostPerRead = std::size_t{16} << 20;

}  // namespace

ByteBuffer read_listing_text(NativeFile fd) {
  const std::uint64_t size = known_size(fd);
  ByteBuffer text;
  std::size_t filled = 0;
  try {
    // One byte more than a file's known size tells at once whether it ended there.
    const std::size_t whole = size != 0 ? static_cast<std::size_t>(size) + 1 : 0;
    // The room grows only when it is full, up to the whole of a file of known size, and
    // is never zero-filled before a read. Large pages are asked for only once the room
    // holds the whole file, as it will stay: the advice splits the room's mapping in two
    // where the room does not start on a large page, a mapping in two parts cannot be
    // moved, and so a room grown after it was copied, the peak holding both (test
    // ListingFile.AGrowingRoomIsNotHeldTwice; the window's 10,000,000-line Open peaked
    // at 565 MB, now 432).
    const auto advise_when_whole = [&text, whole] {
      if (text.size() == whole) advise_large_pages(text.data(), text.size());
    };
    // Where a grown block is copied (Windows), a file of known size gets room for all of
    // it at once, untouched until read: growing 256 MB to 330 MB held both, and the
    // window's 10,000,000-line Open peaked at 562 MB. Should that room not be had (a
    // sparse file of gigabytes, or a 32-bit program's address space), the room grows.
    bool first_room_made = false;
    if (whole > kFirstRoom && grown_blocks_are_copied()) {
      try {
        text.resize_unwritten(whole);
        first_room_made = true;
      } catch (const std::bad_alloc&) {
      }
    }
    if (!first_room_made) {
      text.resize_unwritten(whole != 0 ? std::min(whole, kFirstRoom) : kStreamRoom);
    }
    advise_when_whole();
    for (;;) {
      if (filled == text.size()) {
        const bool short_of_whole = text.size() < whole;
        text.resize_unwritten(short_of_whole ? std::min(whole, 2 * text.size()) : 2 * text.size());
        advise_when_whole();
      }
      const std::size_t wanted = std::min(text.size() - filled, kMostPerRead);
      const std::size_t got = read_some(fd, text.data() + filled, wanted);
      if (got == 0) break;
      const char* read = text.data() + filled;
      filled += got;
      // A NUL ends the text, so reading stops there, in a regular file too: a file of
      // zeros, sparse, may be gigabytes long. The reads are a block long at most, so
      // nothing much past the NUL is read.
      if (std::memchr(read, '\0', got) != nullptr) break;
    }
  } catch (const std::bad_alloc&) {
    throw Error(std::string(kOutOfMemoryMessage));
  }
  text.truncate(filled);
  return text;
}

}  // namespace talvex
