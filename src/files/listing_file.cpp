#include "files/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/byte_scan.h"
#include "files/file_descriptor.h"
#include "files/io_error.h"

namespace talvex {

namespace {

[[noreturn]] void throw_cannot_open(const std::string& file_name) {
  throw Error("Cannot open file " + file_name);
}

// Reads everything left in `fd`: in one read of the known size for a regular file,
// in growing chunks for a pipe or terminal.
ByteBuffer read_all(int fd, const struct stat& info) {
  // One byte more than the file's size tells at once whether it ended there, and the
  // room grows only when it is full: the text of a listing is held once, not twice,
  // and never zero-filled before the read writes it.
  ByteBuffer text;
  text.resize_unwritten(S_ISREG(info.st_mode) && info.st_size > 0
                            ? static_cast<std::size_t>(info.st_size) + 1
                            : std::size_t{64} << 10);
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize_unwritten(2 * text.size());  // still more
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw io_error_from_errno(errno, FileStep::kRead);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.truncate(filled);
  return text;
}

// Where the first CR, LF or NUL of `text` stands, or its size. This scan sees every
// byte of a listing, so it tests many at once: sixteen with SSE2, eight elsewhere.
std::size_t line_length(std::string_view text) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  for (; at + sizeof(__m128i) <= text.size(); at += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_cmpeq_epi8(bytes, nul));
    if (const int marks = _mm_movemask_epi8(ends); marks != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(marks)));
    }
  }
#else
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
    const std::uint64_t word = load_word(text.data() + at);
    const std::uint64_t marks = zero_byte_marks(word) |
                                zero_byte_marks(word ^ (kEveryByte * '\n')) |
                                zero_byte_marks(word ^ (kEveryByte * '\r'));
    if (marks != 0) return at + first_marked_byte(marks);
  }
#endif
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || c == '\r' || c == '\0') break;
  }
  return at;
}

// The next line of the unread rest of a listing, by the line-end rule of load_listing.
inline std::optional<LineCut> cut_listing_line(std::string_view rest) noexcept {
  if (rest.empty() || rest.front() == '\0') return std::nullopt;
  const std::size_t end = line_length(rest);
  if (end == rest.size()) return LineCut{end, end};
  switch (rest[end]) {
    case '\0':
      return LineCut{end, rest.size()};  // nothing after a NUL is read
    case '\r':
      if (end + 1 < rest.size() && rest[end + 1] == '\n') return LineCut{end, end + 2};
      return LineCut{end, end + 1};
    default:
      return LineCut{end, end + 1};
  }
}

}  // namespace

void load_listing(const std::string& file_name, LineList& source) {
  const FileDescriptor file(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw_cannot_open(file_name);
  load_listing(file.get(), file_name, source);
}

void load_listing(int fd, const std::string& file_name, LineList& source) {
  struct stat info {};
  // A folder opens for reading on this system but is no listing.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) throw_cannot_open(file_name);
  ByteBuffer text;
  try {
    text = read_all(fd, info);
  } catch (const std::bad_alloc&) {
    throw Error("Unable to insert a line");
  }
  // A lambda, not a function pointer, so the cut is inlined into the loop over lines.
  source.assign_text(std::move(text),
                     [](std::string_view rest) noexcept { return cut_listing_line(rest); });
}

}  // namespace talvex
