#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex {

// Where the name of the file in the full name `file_name` starts: after its last folder
// separator ("/", and on Windows "\" and the ":" of a drive too), or 0.
[[nodiscard]] std::size_t file_name_start(std::string_view file_name) noexcept;

// The folder of the full name `file_name`: everything before its file's name, without
// the separator unless that is the root ("/", "C:\").
[[nodiscard]] std::string folder_of(std::string_view file_name);

// The working folder of the program, UTF-8, or empty when the system cannot tell it.
[[nodiscard]] std::string working_folder();

}  // namespace talvex
