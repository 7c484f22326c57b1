#include "files/listing_file.h"

#include <windows.h>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/win32_names.h"

namespace talvex {

FileDescriptor open_listing(const std::string& file_name) {
  // Shared for deleting too, so that the output may replace the listing it came from.
  // A folder does not open this way, which is as it should be: it is no listing.
  FileDescriptor file(::CreateFileW(system_name(file_name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == kNoFile) throw Error(cannot_open_message(file_name));
  return file;
}

}  // namespace talvex
