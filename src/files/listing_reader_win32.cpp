#include "files/listing_reader.h"

#include <windows.h>

#include "files/io_error.h"

namespace talvex {

FileStamp stamp_of(NativeFile fd) {
  std::uint64_t size = 0;
  std::uint64_t written = 0;  // the time last written, in the system's 100-nanosecond steps
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(fd, &info)) {
    size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    written = std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
              info.ftLastWriteTime.dwLowDateTime;
  } else {
    // Wine answers that call for no standard handle it was given by the host
    // ("< game.lst" in a shell): the same asked in two parts.
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER length{};
    if (!::GetFileInformationByHandleEx(fd, FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileSizeEx(fd, &length)) {
      throw io_error_from_win32(::GetLastError(), FileStep::kRead);
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    written = static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart);
  }
  return {size, static_cast<std::int64_t>(written / 10'000'000),
          static_cast<std::int64_t>(written % 10'000'000 * 100)};
}

}  // namespace talvex
