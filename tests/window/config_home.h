#pragma once

#include <filesystem>

namespace talvex::testing {

// The folder of the user's settings for this run of the tests (XDG_CONFIG_HOME): a
// fresh one, so that no test reads or writes the settings of the user who runs them,
// and a test can see what the window stores there.
[[nodiscard]] const std::filesystem::path& config_home();

}  // namespace talvex::testing
