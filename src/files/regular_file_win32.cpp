#include "files/regular_file.h"

#include <windows.h>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/win32_names.h"

namespace talvex {

FileDescriptor open_regular_file(const std::string& file_name) {
  // A folder does not open this way; a device or a pipe does, and is turned away.
  FileDescriptor file(::CreateFileW(system_name(file_name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == kNoFile || ::GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw Error(cannot_open_message(file_name));
  }
  return file;
}

}  // namespace talvex
