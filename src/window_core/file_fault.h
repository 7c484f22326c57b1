#pragma once

#include <string>
#include <string_view>

namespace talvex {

// What the window's error box says of a file that failed: `message` as the failure
// gave it, with the file and the cause added (errors/messages.h): the file where
// `message` does not name it already, the cause as the file system shows it now.
enum class FileUse { kRead, kWrite };

[[nodiscard]] std::string file_fault_text(std::string_view message, const std::string& file_name,
                                          FileUse use);

}  // namespace talvex
