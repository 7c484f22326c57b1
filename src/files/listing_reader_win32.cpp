#include "files/listing_reader.h"

#include <windows.h>

#include "files/io_error.h"

namespace talvex {

FileStamp stamp_of(NativeFile fd) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(fd, &info)) {
    throw io_error_from_win32(::GetLastError(), FileStep::kRead);
  }
  // The time last written, in the 100-nanosecond steps the system counts.
  const std::uint64_t written =
      std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime;
  return {std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
          static_cast<std::int64_t>(written / 10'000'000),
          static_cast<std::int64_t>(written % 10'000'000 * 100)};
}

}  // namespace talvex
