#include "files/listing_file.h"

#include <new>
#include <string_view>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/system_file.h"

namespace talvex {

ByteBuffer read_listing_text(NativeFile fd) {
  const std::uint64_t size = known_size(fd);
  ByteBuffer text;
  std::size_t filled = 0;
  try {
    // One byte more than a file's known size tells at once whether it ended there; the
    // room grows only when it is full, and is never zero-filled before a read.
    text.resize_unwritten(size != 0 ? static_cast<std::size_t>(size) + 1 : std::size_t{64} << 10);
    advise_large_pages(text.data(), text.size());
    for (;;) {
      if (filled == text.size()) {
        text.resize_unwritten(2 * text.size());  // still more
        advise_large_pages(text.data(), text.size());
      }
      const std::size_t got = read_some(fd, text.data() + filled, text.size() - filled);
      if (got == 0) break;
      const std::string_view read(text.data() + filled, got);
      filled += got;
      // A NUL ends the text, so reading can stop there: what matters for a device that
      // never ends. The bytes of a file up to its known size are read anyway, and the
      // cut into lines stops at a NUL among them, so they are not scanned twice.
      const bool within_size = filled <= size;
      if (!within_size && read.find('\0') != std::string_view::npos) break;
    }
  } catch (const std::bad_alloc&) {
    throw Error(std::string(kOutOfMemoryMessage));
  }
  text.truncate(filled);
  return text;
}

}  // namespace talvex
