// The window tests need one QApplication for the whole run, made after GoogleTest has
// read its flags, and none when the tests are only listed.
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>

#include "config_home.h"
#include "support/temp_folder.h"

namespace talvex::testing {

namespace {
std::optional<TempFolder> settings_folder;
}  // namespace

const std::filesystem::path& config_home() { return settings_folder->path(); }

}  // namespace talvex::testing

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  talvex::testing::settings_folder.emplace();
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(talvex::testing::config_home().string()));
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
