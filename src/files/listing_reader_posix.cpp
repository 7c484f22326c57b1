#include "files/listing_reader.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/io_error.h"

namespace talvex {

FileStamp stamp_of(NativeFile fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw io_error_from_errno(errno, FileStep::kRead);
  return {static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

}  // namespace talvex
