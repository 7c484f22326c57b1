#include "hardware_include.h"

#include <cstdlib>

namespace talvex::testing {

std::optional<std::filesystem::path> find_hardware_include(std::string& why) {
  const char* from_environment = std::getenv("TALVEX_HARDWARE_INCLUDE");
  const std::filesystem::path file = from_environment != nullptr && *from_environment != '\0'
                                         ? from_environment
                                         : TALVEX_HARDWARE_INCLUDE;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    why = "no hardware include at " + file.string() +
          " (TALVEX_HARDWARE_INCLUDE, environment or CMake cache): the registers' names are "
          "checked against a real hardware.inc, such as that of the game in ../shared/programs";
    return std::nullopt;
  }
  return file;
}

}  // namespace talvex::testing
