// What talvex.exe carries besides its code: the icon, the version of the project and the
// manifest that asks for common controls 6 and scaling by each monitor.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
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

// Drawn at each size the system asks for, not scaled down from 48 pixels (a muddy title
// bar).
TEST_F(ProgramResources, HasAnIconOf16To256Pixels) {
  ASSERT_NE(module_, nullptr);
  const std::string_view group = resource(RT_GROUP_ICON, 1);
  // The group's header (3 words), then 14 bytes for each image: its width first, 0 for 256.
  ASSERT_GE(group.size(), 6U);
  const auto count = static_cast<std::size_t>(static_cast<unsigned char>(group[4]));
  ASSERT_GE(group.size(), 6 + 14 * count);
  std::set<int> widths;
  for (std::size_t i = 0; i < count; ++i) {
    const int width = static_cast<unsigned char>(group[6 + 14 * i]);
    widths.insert(width == 0 ? 256 : width);
  }
  EXPECT_EQ(widths, (std::set<int>{16, 32, 48, 256}));
}

// The calls of Windows 10 version 1607 are looked up as it runs: imported, they would
// keep it from starting on any Windows before.
TEST_F(ProgramResources, ImportsNoCallOfWindows10) {
  const HMODULE image = ::LoadLibraryExW(std::filesystem::path(TALVEX_EXE).wstring().c_str(),
                                         nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(image, nullptr);
  const auto* base = reinterpret_cast<const unsigned char*>(image);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  for (const auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(
             base + (dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk));
         thunk->u1.AddressOfData != 0; ++thunk) {
      if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
      names.insert(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData)->Name);
    }
  }
  ::FreeLibrary(image);
  EXPECT_TRUE(names.contains("CreateWindowExW")) << "the imports were not read";
  for (const char* call : {"GetDpiForWindow", "SystemParametersInfoForDpi",
                           "AdjustWindowRectExForDpi", "GetDpiForSystem"}) {
    EXPECT_FALSE(names.contains(call)) << call;
  }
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
