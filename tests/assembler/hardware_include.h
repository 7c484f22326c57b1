#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace talvex::testing {

// The hardware include that Game Boy programs assemble with (hardware.inc): the real file
// of a program beside the project, from the environment variable TALVEX_HARDWARE_INCLUDE,
// else from the CMake cache entry of that name. Nothing when it is absent, with `why`
// saying so.
std::optional<std::filesystem::path> find_hardware_include(std::string& why);

}  // namespace talvex::testing
