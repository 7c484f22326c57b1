// talvex-convert as a Windows user meets it: network names and names in the long form
// for every file it reads and writes, the names Windows keeps for its devices, "/?",
// Ctrl+C and Ctrl+Break while it writes, its version and manifest.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/command_line_win32.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::build_file;
using testing::message_of;
using testing::name_of;
using testing::ProgramResult;
using testing::read_file;
using testing::run_program;

const std::string kConvert = build_file(TALVEX_CONVERT);
const std::string kExamples = build_file(TALVEX_EXAMPLES);

// A folder reached by a network name, \\HOST\SHARE\, removed afterwards. Under Wine a
// share is a folder of the prefix (dosdevices\unc\HOST\SHARE); on Windows the
// administrative share of the temporary folder's drive (\\localhost\C$).
class NetworkFolder {
 public:
  NetworkFolder() {
    const std::string share = "talvex-" + std::to_string(std::random_device{}());
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr) {
      local_ = std::filesystem::path(build_file(prefix)) / "dosdevices" / "unc" / "talvexhost" /
               share;
      network_ = "\\\\talvexhost\\" + share;
    } else {
      local_ = std::filesystem::temp_directory_path() / share;
      const std::string local = name_of(local_);
      network_ = "\\\\localhost\\" + local.substr(0, 1) + "$" + local.substr(2);
    }
    std::filesystem::create_directories(local_);
  }
  NetworkFolder(const NetworkFolder&) = delete;
  NetworkFolder& operator=(const NetworkFolder&) = delete;
  ~NetworkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(local_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& local() const noexcept { return local_; }
  [[nodiscard]] std::string network(const std::string& name) const {
    return network_ + "\\" + name;
  }

 private:
  std::filesystem::path local_;
  std::string network_;
};

// Each way of naming a file that Windows has beyond "C:\folder\name": what it makes of
// the name of a file in the folder (its full name) or in the network folder.
struct NameForm {
  std::string name;
  std::string (*of)(const std::string& full_name, const NetworkFolder& network,
                    const std::string& file);
};

void PrintTo(const NameForm& form, std::ostream* out) { *out << form.name; }

class NameFormTest : public ::testing::TestWithParam<NameForm> {
 protected:
  testing::TempFolder folder_;
  NetworkFolder network_;
};

// The named example, its listing, its symbol file and the source it gives, all read and
// written under names of the form; a missing file is named as it was given.
TEST_P(NameFormTest, ReadsAndWritesEveryFileAndNamesAMissingOneAsGiven) {
  const NameForm& form = GetParam();
  for (const std::string file : {"sample.lst", "sample.sym"}) {
    std::filesystem::copy_file(std::filesystem::path(kExamples) / file, folder_.path() / file);
    std::filesystem::copy_file(std::filesystem::path(kExamples) / file, network_.local() / file);
  }
  const auto named = [&](const std::string& file) {
    return form.of(folder_.file(file), network_, file);
  };
  const ProgramResult result =
      run_program({kConvert, named("sample.lst"), "--dialect", "modern", "--symbols",
                   named("sample.sym"), "-o", named("out.asm")});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string expected = read_file(kExamples + "\\sample.named.rgbds.asm");
  ASSERT_FALSE(expected.empty());
  const std::string written = read_file(folder_.file("out.asm")) +
                              read_file(name_of(network_.local() / "out.asm"));
  EXPECT_EQ(written, expected);
  for (const std::vector<std::string>& missing :
       {std::vector<std::string>{kConvert, named("none.lst")},
        {kConvert, named("sample.lst"), "--dialect", "modern", "--symbols", named("none.sym")}}) {
    const ProgramResult failed = run_program(missing);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(message_of(failed), "Cannot open file " + missing.back() + ".");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameFormTest,
    ::testing::Values(
        NameForm{"a network name",
                 [](const std::string&, const NetworkFolder& network, const std::string& file) {
                   return network.network(file);
                 }},
        NameForm{"the long form",
                 [](const std::string& full_name, const NetworkFolder&, const std::string&) {
                   return "\\\\?\\" + full_name;
                 }},
        NameForm{"the long form of a network name",
                 [](const std::string&, const NetworkFolder& network, const std::string& file) {
                   return "\\\\?\\UNC\\" + network.network(file).substr(2);
                 }}));

class TalvexConvertWindowsTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

// "aux.asm" opened the serial port, and "NUL.txt" took the source without a word and
// exit status 0. Names that only begin like a device are files.
TEST_F(TalvexConvertWindowsTest, DeviceNamesAsOutputAreInvalidFilenamesAndLikeNamesAreFiles) {
  const std::string listing = folder_.write("in.lst", "     0150 AF           xor  a\r\n");
  for (const std::string device :
       {"aux.asm", "CON", "NUL.txt", "com1", "Lpt3.x.y", "nul .asm", "CONOUT$", "prn.lst.asm"}) {
    const auto before = folder_.contents();
    const ProgramResult result = run_program({kConvert, listing, "-o", folder_.file(device)});
    EXPECT_EQ(result.exit_status, 1) << device;
    EXPECT_EQ(message_of(result), "Invalid filename.") << device;
    EXPECT_EQ(result.standard_output, "") << device;
    EXPECT_EQ(folder_.contents(), before) << device;
  }
  for (const std::string file : {"auxiliary.asm", "com10.asm", "console.asm", "nul-a.asm"}) {
    const ProgramResult result = run_program({kConvert, listing, "-o", folder_.file(file)});
    EXPECT_EQ(result.exit_status, 0) << file << ": " << result.standard_error;
    EXPECT_EQ(read_file(folder_.file(file)), " xor  a\r\n") << file;
  }
}

TEST_F(TalvexConvertWindowsTest, SlashQuestionMarkPrintsTheHelp) {
  const ProgramResult help = run_program({kConvert, "--help"});
  const ProgramResult asked = run_program({kConvert, "/?"});
  EXPECT_EQ(asked.exit_status, 0) << asked.standard_error;
  EXPECT_NE(asked.standard_output.find("Usage: talvex-convert"), std::string::npos)
      << asked.standard_output;
  EXPECT_EQ(asked.standard_output, help.standard_output);
}

// Explorer's Properties showed no version for talvex-convert.exe, which had neither a
// version resource nor a manifest.
TEST_F(TalvexConvertWindowsTest, TheProgramCarriesItsVersionAndAManifest) {
  const std::wstring exe = testing::wide(kConvert);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_NE(size, 0U) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  for (const wchar_t* key : {L"\\StringFileInfo\\040904B0\\ProductVersion",
                             L"\\StringFileInfo\\040904B0\\FileVersion"}) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), key, &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), testing::wide(TALVEX_VERSION));
  }
  const HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr) << "no manifest";
  ::FreeLibrary(module);
}

// An event of the console, and how it reaches talvex-convert started by the test.
struct ConsoleEvent {
  std::string name;
  DWORD event;
};

void PrintTo(const ConsoleEvent& event, std::ostream* out) { *out << event.name; }

BOOL WINAPI let_pass(DWORD /*event*/) { return TRUE; }

class ConsoleEventTest : public ::testing::TestWithParam<ConsoleEvent> {
 protected:
  testing::TempFolder folder_;
};

// A file beside `target` whose name begins as the temporary files' do, once there is one;
// false if none comes within a minute (the program is then stuck before it writes).
bool temporary_file_appears(const testing::TempFolder& folder, const std::string& target) {
  for (int i = 0; i < 600; ++i) {
    for (const auto& [name, bytes] : folder.contents()) {
      if (name.starts_with("." + target + ".talvex-")) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// talvex-convert writing `target` in `folder`, from a listing it reads from a pipe that
// this keeps open, so that it is caught with its temporary file made and nothing written
// yet; its standard output and error go nowhere.
class ConvertWriting {
 public:
  ConvertWriting(const testing::TempFolder& folder, const std::string& target) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE none = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit,
                                      OPEN_EXISTING, 0, nullptr);
    HANDLE listing_read = nullptr;
    ::CreatePipe(&listing_read, &listing_write_, &inherit, 0);
    ::SetHandleInformation(listing_write_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = listing_read;
    startup.hStdOutput = none;
    startup.hStdError = none;
    std::wstring line = testing::command_line({kConvert, "-", "-o", folder.file(target)});
    started_ = ::CreateProcessW(testing::wide(kConvert).c_str(), line.data(), nullptr, nullptr,
                                TRUE, 0, nullptr, nullptr, &startup, &process_) != 0;
    ::CloseHandle(listing_read);
    ::CloseHandle(none);
    appeared_ = started_ && temporary_file_appears(folder, target);
  }
  ConvertWriting(const ConvertWriting&) = delete;
  ConvertWriting& operator=(const ConvertWriting&) = delete;
  ~ConvertWriting() {
    if (!started_) return;
    if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_.hProcess, 1);
    }
    ::CloseHandle(listing_write_);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }

  // Whether its temporary file appeared.
  [[nodiscard]] bool writing() const noexcept { return appeared_; }
  // Whether it ended within a minute, and its exit status then.
  [[nodiscard]] std::optional<DWORD> ended() const {
    if (::WaitForSingleObject(process_.hProcess, 60'000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    ::GetExitCodeProcess(process_.hProcess, &status);
    return status;
  }
  [[nodiscard]] HANDLE process() const noexcept { return process_.hProcess; }

 private:
  HANDLE listing_write_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  bool appeared_ = false;
};

// Ctrl+C or Ctrl+Break while the source is written: the temporary file goes (98 MB of
// one stayed), the file it was to replace keeps its bytes, and the program ends as the
// system ends a program that the event ends (Wine's own handler: status 0).
TEST_P(ConsoleEventTest, RemovesTheTemporaryFileAndKeepsTheTarget) {
  const ConsoleEvent& c = GetParam();
  // The test and talvex-convert share a console of their own, where the event is sent.
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole());
  folder_.write("game.asm", "old bytes");
  const auto before = folder_.contents();
  std::optional<DWORD> status;
  {
    const ConvertWriting convert(folder_, "game.asm");
    ASSERT_TRUE(convert.writing()) << "no temporary file beside game.asm";
    // Sent to every process of the console, the test too, which lets it pass.
    ::SetConsoleCtrlHandler(let_pass, TRUE);
    // Wine 8 sends Ctrl+C only ("should support the other events" in its console server).
    if (::GenerateConsoleCtrlEvent(c.event, 0) == 0) GTEST_SKIP() << c.name << " cannot be sent here";
    status = convert.ended();
  }
  ASSERT_TRUE(status.has_value()) << "the event did not end talvex-convert";
  EXPECT_EQ(*status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_EQ(folder_.contents(), before);
}

// Killed outright while the source is written (TerminateProcess; under Wine also TERM or
// HUP to its process, as a closed terminal sends), no handler runs: the system itself
// deletes the temporary file (20 to 26 MB of one stayed), and the target keeps its bytes.
TEST(KilledWhileWriting, LeavesNoTemporaryFileAndKeepsTheTarget) {
  const testing::TempFolder folder;
  folder.write("game.asm", "old bytes");
  const auto before = folder.contents();
  {
    const ConvertWriting convert(folder, "game.asm");
    ASSERT_TRUE(convert.writing()) << "no temporary file beside game.asm";
    ASSERT_TRUE(::TerminateProcess(convert.process(), 1));
    ASSERT_TRUE(convert.ended().has_value());
  }
  // The file goes as its last handle closes, which the Wine server may do a moment later.
  for (int i = 0; i < 100 && folder.contents() != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(folder.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventTest,
                         ::testing::Values(ConsoleEvent{"Ctrl+C", CTRL_C_EVENT},
                                           ConsoleEvent{"Ctrl+Break", CTRL_BREAK_EVENT}));

}  // namespace
}  // namespace talvex
