#include <windows.h>

#include <algorithm>
#include <new>
#include <string_view>

#include "errors/error.h"
#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/regular_file.h"
#include "files/win32_names.h"

namespace talvex {

namespace {

// ReadFile takes a 32-bit count.
constexpr std::size_t kMostPerRead = std::size_t{1} << 30;

}  // namespace

FileDescriptor open_listing(const std::string& file_name) {
  // Shared for deleting too, so that the output may replace the listing it came from.
  // A folder does not open this way, which is as it should be: it is no listing.
  FileDescriptor file(::CreateFileW(system_name(file_name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == kNoFile) throw Error("Cannot open file " + file_name);
  return file;
}

ByteBuffer read_listing_text(NativeFile fd) {
  LARGE_INTEGER size{};
  const bool sized =
      ::GetFileType(fd) == FILE_TYPE_DISK && ::GetFileSizeEx(fd, &size) && size.QuadPart > 0;
  ByteBuffer text;
  std::size_t filled = 0;
  try {
    // One byte more than a file's size tells at once whether it ended there; the room
    // grows only when it is full.
    text.resize_unwritten(sized ? static_cast<std::size_t>(size.QuadPart) + 1
                                : std::size_t{64} << 10);
    for (;;) {
      if (filled == text.size()) text.resize_unwritten(2 * text.size());  // still more
      DWORD got = 0;
      const DWORD wanted = static_cast<DWORD>(std::min(text.size() - filled, kMostPerRead));
      if (!::ReadFile(fd, text.data() + filled, wanted, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // A pipe whose writer has gone has ended.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
        throw io_error_from_win32(error, FileStep::kRead);
      }
      if (got == 0) break;
      const std::string_view read(text.data() + filled, got);
      filled += got;
      if (read.find('\0') != std::string_view::npos) break;  // the text has ended
    }
  } catch (const std::bad_alloc&) {
    throw Error("Unable to insert a line");
  }
  text.truncate(filled);
  return text;
}

ListingText load_listing(const std::string& file_name, TargetCollection* targets) {
  // Only a disk file: a pipe or a device could keep the window waiting for ever.
  return load_listing(open_regular_file(file_name), file_name, targets);
}

ListingText load_listing(const FileDescriptor& file, const std::string& /*file_name*/,
                         TargetCollection* targets) {
  ByteBuffer text = read_listing_text(file.get());
  try {
    return ListingText(std::move(text), targets);
  } catch (const std::bad_alloc&) {
    throw Error("Unable to insert a line");
  }
}

}  // namespace talvex
