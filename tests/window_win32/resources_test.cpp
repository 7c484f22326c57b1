// What talvex.exe carries besides its code: the icon, the version of the project and the
// manifest that asks for common controls 6 and scaling by each monitor.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

// The program's file, loaded for its resources only.
class ProgramResources : public ::testing::Test {
 protected:
  ProgramResources()
      : module_(::LoadLibraryExW(std::filesystem::path(TALVEX_EXE).wstring().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ProgramResources() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  [[nodiscard]] std::string_view resource(const wchar_t* type, int id) const {
    HRSRC found = ::FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    return {static_cast<const char*>(::LockResource(::LoadResource(module_, found))),
            ::SizeofResource(module_, found)};
  }

  HMODULE module_;
};

TEST_F(ProgramResources, HasAnIcon) {
  ASSERT_NE(module_, nullptr);
  EXPECT_FALSE(resource(RT_GROUP_ICON, 1).empty());
}

TEST_F(ProgramResources, ManifestAsksForCommonControls6AndPerMonitorScaling) {
  ASSERT_NE(module_, nullptr);
  const std::string_view manifest = resource(RT_MANIFEST, 1);
  for (const std::string_view wanted :
       {std::string_view(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
        std::string_view("PerMonitorV2"), std::string_view("true/pm")}) {
    EXPECT_NE(manifest.find(wanted), std::string_view::npos) << wanted;
  }
}

TEST_F(ProgramResources, VersionIsTheProjects) {
  const std::wstring program = std::filesystem::path(TALVEX_EXE).wstring();
  std::string block(::GetFileVersionInfoSizeW(program.c_str(), nullptr), '\0');
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block.size()),
                                    block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, TALVEX_VERSION);
  wchar_t* text = nullptr;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &size));
  EXPECT_EQ(std::wstring(text), std::filesystem::path(TALVEX_VERSION).wstring());
}

}  // namespace
