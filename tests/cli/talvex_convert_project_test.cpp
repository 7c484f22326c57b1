// talvex-convert --project: the folder it refuses (a file, one of the user's files), the
// ROMs it refuses (no Game Boy program, too small, unreadable), each with nothing
// written; and a folder that it wrote before, written again whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "errors/messages.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::build_file;
using testing::message_of;
using testing::ProgramResult;
using testing::read_file;
using testing::run_program;
using testing::TempFolder;
using Contents = std::map<std::string, std::string>;

const std::string kConvert = build_file(TALVEX_CONVERT);

// A routine at $0150 and one in ROMX.
const std::string kTwoBanks =
    "     0150 3E 10        ld   a,10\r\n"
    "     0152 C9           ret\r\n"
    "     4000 AF           xor  a\r\n"
    "     4001 C9           ret\r\n";
const std::string kBankZero = "     0150 3E 10        ld   a,10\r\n";

ProgramResult convert(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {kConvert};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command);
}

// A ROM of `size` bytes, zeros but for the routine at $0150.
std::string rom_of(std::size_t size) {
  std::string rom(size, '\0');
  if (size > 0x152) rom.replace(0x150, 3, "\x3E\x10\xC9");
  return rom;
}

struct RefusedCase {
  const char* what;
  std::string listing;
  std::vector<std::string> options;  // beside the listing and --project project
  std::string rom;                   // written as game.gb when not empty
  std::string message;               // the start of the message
};

TEST(TalvexConvertProject, BadInputIsRefusedWithItsMessageAndNothingIsWritten) {
  const std::vector<RefusedCase> cases = {
      {"a ROM of no Game Boy program's size", kBankZero, {"--rom", "game.gb"}, rom_of(20000),
       "The ROM "},
      {"a ROM larger than 512 banks", kBankZero, {"--rom", "game.gb"}, rom_of(0x804000),
       "The ROM "},
      {"a ROM smaller than the listing's banks", kTwoBanks, {"--rom", "game.gb", "--bank", "5"},
       rom_of(0x8000), "The ROM "},
      {"a ROM that is not there", kBankZero, {"--rom", "missing.gb"}, "", "Cannot open file "},
      {"a ROM of another build", kBankZero, {"--rom", "game.gb"}, std::string(0x8000, '\0'),
       "Line 1 of the listing shows $3E at $0150 (bank 0), where the ROM holds $00"},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.what);
    const TempFolder folder;
    const std::string listing = folder.write("game.lst", refused.listing);
    if (!refused.rom.empty()) folder.write("game.gb", refused.rom);
    std::vector<std::string> arguments = {listing, "--project", folder.file("project")};
    for (const std::string& option : refused.options) {
      arguments.push_back(option.ends_with(".gb") ? folder.file(option) : option);
    }
    const Contents before = folder.contents();
    const ProgramResult result = convert(arguments);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(message_of(result).starts_with(refused.message)) << message_of(result);
    EXPECT_EQ(folder.contents(), before);
  }
}

// --code decides how the project's sources tell code from data: traced from no entry
// point, the listed nop is data, which standard error says; listed, it is code.
TEST(TalvexConvertProject, TheProjectsCodeIsAsCodeTells) {
  const TempFolder folder;
  const std::string listing = folder.write("game.lst", "     0150 00           nop\r\n");
  for (const char* code : {"listed", "traced"}) {
    SCOPED_TRACE(code);
    const bool traced = std::string_view(code) == "traced";
    const std::string project = folder.file(code);
    const ProgramResult result = convert({listing, "--project", project, "--code", code});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(message_of(result).find(diagnostic(DiagnosticId::kNoEntryPoint).text) !=
                  std::string::npos,
              traced)
        << result.standard_error;
    EXPECT_EQ(read_file(project + "/bank_000.asm").find("nop") != std::string::npos, !traced);
  }
}

// The cartridge type that names the store to $2000 of a listing without its header:
// --mbc, else the ROM's byte at $0147, as for a single file; none, a number.
TEST(TalvexConvertProject, TheBankRegistersAreNamedByMbcOrTheRomsType) {
  struct TypeCase {
    const char* what;
    std::vector<std::string> options;
    char rom_type;  // the ROM's byte at $0147
    const char* store;
  };
  const std::string code = "     0150 3E 02        ld   a,02\r\n     0152 EA 00 20     ld   (2000),a\r\n";
  for (const TypeCase& c : {
           TypeCase{"--mbc", {"--mbc", "MBC1"}, '\0', " ld   [rROMB0],a"},
           TypeCase{"the ROM's type", {"--rom", "game.gb"}, '\x19', " ld   [rROMB0],a"},
           TypeCase{"the ROM without a controller", {"--rom", "game.gb"}, '\0', " ld   [$2000],a"},
           TypeCase{"--mbc before the ROM's type", {"--rom", "game.gb", "--mbc", "ROM"}, '\x19',
                    " ld   [$2000],a"},
           TypeCase{"neither", {}, '\0', " ld   [$2000],a"},
       }) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string listing = folder.write("game.lst", code);
    std::string rom(0x8000, '\0');
    rom.replace(0x150, 5, std::string("\x3E\x02\xEA\x00\x20", 5));
    rom[0x147] = c.rom_type;
    folder.write("game.gb", rom);
    std::vector<std::string> arguments = {listing, "--project", folder.file("project"), "--code", "listed"};
    for (const std::string& option : c.options) {
      arguments.push_back(option.ends_with(".gb") ? folder.file(option) : option);
    }
    const ProgramResult result = convert(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_NE(read_file(folder.file("project") + "/bank_000.asm").find(std::string(c.store) + "\r\n"),
              std::string::npos)
        << read_file(folder.file("project") + "/bank_000.asm");
  }
}

TEST(TalvexConvertProject, AFolderThatIsAFileOrHoldsTheUsersFilesIsRefused) {
  const TempFolder folder;
  const std::string listing = folder.write("game.lst", kTwoBanks);
  folder.write("file", "the user's");
  std::filesystem::create_directory(folder.path() / "mine");
  folder.write("mine/notes.txt", "the user's notes");
  const Contents before = folder.contents();
  const ProgramResult file = convert({listing, "--project", folder.file("file")});
  EXPECT_EQ(file.exit_status, 1);
  EXPECT_EQ(message_of(file),
            project_folder_is_file_message(folder.file("file")) + ".");
  const ProgramResult mine = convert({listing, "--project", folder.file("mine")});
  EXPECT_EQ(mine.exit_status, 1);
  EXPECT_EQ(message_of(mine),
            foreign_project_folder_message(folder.file("mine"), "notes.txt") + ".");
  EXPECT_EQ(folder.contents(), before);
}

TEST(TalvexConvertProject, AFolderWrittenBeforeIsWrittenAgainWholeAndKeepsWhatTheBuildMade) {
  const TempFolder folder;
  const std::string project = folder.file("project");
  ASSERT_EQ(convert({folder.write("game.lst", kTwoBanks), "--project", project}).exit_status, 0);
  EXPECT_NE(read_file(folder.file("project/bank_001.asm")), "");
  folder.write("project/game.gb", "built");
  folder.write("project/bank_000.o", "built");
  const ProgramResult again = convert({folder.write("game.lst", kBankZero), "--project", project});
  ASSERT_EQ(again.exit_status, 0) << again.standard_error;
  // The bank that the listing no longer holds is gone; what make made stays; nothing
  // of the writing is left.
  const std::filesystem::path written = folder.path() / "project";
  EXPECT_FALSE(std::filesystem::exists(written / "bank_001.asm"));
  EXPECT_TRUE(std::filesystem::exists(written / "bank_000.asm"));
  EXPECT_EQ(read_file(folder.file("project/game.gb")), "built");
  EXPECT_EQ(read_file(folder.file("project/bank_000.o")), "built");
  for (const auto& [name, bytes] : folder.contents()) {
    EXPECT_EQ(name.find(".talvex-staging"), std::string::npos) << name;
  }
  const std::string manifest = read_file(folder.file("project/.talvex-project"));
  EXPECT_NE(manifest.find("bank_000.asm\n"), std::string::npos);
  EXPECT_EQ(manifest.find("bank_001.asm\n"), std::string::npos);
}

// A tile of bank 1 listed as the debugger decodes it, sixteen bytes on ten lines.
const std::string kTile =
    "     4000 3C           inc  a\r\n"
    "     4001 7E           ld   a,(hl)\r\n"
    "     4002 81           add  c\r\n"
    "     4003 42           ld   b,d\r\n"
    "     4004 3E 24        ld   a,24\r\n"
    "     4006 CD 18 00     call 0018\r\n"
    "     4009 FF           rst  38\r\n"
    "     400A 00           nop\r\n"
    "     400B 21 01 C3     ld   hl,C301\r\n"
    "     400E 18 FE        jr   400E\r\n";

// An image mark: a PNG file where this build writes one (Linux), its bytes kept with a
// warning where it does not (Windows) or where the listing lacks some of its bytes; a
// project written again without it loses the PNG file, and no staging folder stays.
TEST(TalvexConvertProject, AnImageIsAPngFileWhereItsBytesAreListedAndTheBuildWritesPng) {
#ifdef _WIN32
  constexpr bool kWritesPng = false;
#else
  constexpr bool kWritesPng = true;
#endif
  struct ImageCase {
    const char* what;
    const char* symbols;
    bool png;
    std::string warning;  // empty: none
  };
  const std::string without_png = images_as_bytes_message(1, kNoPngInThisBuild);
  const ImageCase cases[] = {
      {"every byte listed", "01:4000 Font\n01:4000 .image:10\n", kWritesPng,
       kWritesPng ? "" : without_png},
      {"a tile not listed", "01:4000 Font\n01:4000 .image:20\n", false,
       kWritesPng ? images_as_bytes_message(1, kImageBytesNotListed) : without_png},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string project = folder.file("project");
    const ProgramResult result = convert({folder.write("game.lst", kTile), "--project", project,
                                          "--symbols", folder.write("game.sym", c.symbols)});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(message_of(result), c.warning);
    EXPECT_EQ(std::filesystem::exists(folder.path() / "project/gfx/Font.png"), c.png);
    const std::string bank = read_file(folder.file("project/bank_001.asm"));
    EXPECT_EQ(bank.find(" INCBIN \"gfx/Font.2bpp\"\r\n") != std::string::npos, c.png) << bank;
    EXPECT_EQ(bank.find("inc  a") == std::string::npos, c.png) << bank;
    EXPECT_EQ(read_file(folder.file("project/Makefile")).find("gfx/Font.2bpp: gfx/Font.png") !=
                  std::string::npos,
              c.png);
    EXPECT_EQ(read_file(folder.file("project/README.md"))
                      .find("| `gfx/Font.png` | The tiles that the symbol file marks as an image "
                            "($10 bytes at $4000 of bank 1)") != std::string::npos,
              c.png);
    // One source file holds the image's bytes, as its lines are.
    const ProgramResult single = convert({folder.file("game.lst"), "--dialect", "modern",
                                          "--symbols", folder.file("game.sym")});
    EXPECT_EQ(single.standard_output.find("INCBIN"), std::string::npos) << single.standard_output;
    EXPECT_NE(single.standard_output.find("Font:\r\n inc  a\r\n"), std::string::npos)
        << single.standard_output;
    if (!c.png) continue;
    const ProgramResult again = convert({folder.file("game.lst"), "--project", project});
    ASSERT_EQ(again.exit_status, 0) << again.standard_error;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "project/gfx/Font.png"));
    for (const auto& [name, bytes] : folder.contents()) {
      EXPECT_EQ(name.find(".talvex-staging"), std::string::npos) << name;
    }
  }
}

// The writer reads the image's lines a byte a line; what it reports of a line after
// them names the line of the listing.
TEST(TalvexConvertProject, ALineAfterAnImageIsReportedByItsNumberInTheListing) {
  const TempFolder folder;
  const std::string listing = folder.write("game.lst", kTile + "    4010 00           nop\r\n");
  const ProgramResult result =
      convert({listing, "--project", folder.file("project"), "--symbols",
               folder.write("game.sym", "01:4000 .image:10\n")});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_NE(message_of(result).find(diagnostic_text(DiagnosticId::kOffColumnLines, {"1", "11"}, 1)),
            std::string::npos)
      << result.standard_error;
}

TEST(TalvexConvertProject, OptionsWithoutTheOptionTheyGoWithAreUsageErrors) {
  const TempFolder folder;
  const std::string listing = folder.write("game.lst", kBankZero);
  for (const auto& [arguments, message] :
       {std::pair{std::vector<std::string>{listing, "--rom", listing}, kRomWithoutProjectMessage},
        std::pair{std::vector<std::string>{listing, "--project", folder.file("p"), "--rom-in-place"},
                  kRomInPlaceWithoutRomMessage},
        std::pair{std::vector<std::string>{listing, "--project", folder.file("p"), "-o", "x"},
                  kProjectWithOutputMessage},
        std::pair{std::vector<std::string>{listing, "--project", folder.file("p"), "--dialect",
                                           "classic"},
                  kProjectClassicMessage}}) {
    const ProgramResult result = convert(arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(message_of(result), message);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "p"));
}

}  // namespace
}  // namespace talvex
