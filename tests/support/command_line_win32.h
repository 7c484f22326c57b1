#pragma once

#include <string>
#include <vector>

namespace talvex::testing {

// `utf8` as UTF-16, for the Win32 calls.
std::wstring wide(const std::string& utf8);

// The command line that CreateProcessW takes for `arguments`: each one quoted so that
// the C runtime's parser reads it back as it was.
std::wstring command_line(const std::vector<std::string>& arguments);

}  // namespace talvex::testing
