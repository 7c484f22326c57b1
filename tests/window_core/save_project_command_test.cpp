// File, Save as project...: the folder and the ROM asked, and the project written from
// the listing open with the symbol file, the bank and the form chosen. What the written
// project builds is the project writer's to test (tests/project, tests/cli).

#include <filesystem>
#include <map>
#include <string>

#include "core_fixture.h"
#include "errors/error_report.h"
#include "errors/messages.h"

namespace talvex::testing {
namespace {

using SaveProjectCommandTest = WindowCoreTest;

// A listing of `count` nop from $0150, and a ROM of 32 KB of zeros that holds them.
std::string nop_listing(int count) {
  std::string listing;
  for (int i = 0; i < count; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "     %04X 00           nop\r\n",
                  static_cast<unsigned>(0x150 + i));
    listing += line;
  }
  return listing;
}
const std::string kZeroRom(std::size_t{32} * 1024, '\0');

bool exists(const std::string& name) { return std::filesystem::exists(long_form(name)); }

TEST_F(SaveProjectCommandTest, WritesTheProjectOfTheListingWithTheSymbolFileInUse) {
  open(example_file("sample.lst"));
  front_end_.symbol_answers.emplace_back(SymbolsAnswer{example_file("sample.sym")});
  core_.choose_symbols();
  const std::string folder = file("sample project");
  front_end_.project_answers.emplace_back(ProjectAnswer{folder, {}, false});

  core_.save_project();

  EXPECT_TRUE(front_end_.errors.empty());
  for (const char* name : {"bank_000.asm", "Makefile", "README.md"}) {
    EXPECT_TRUE(exists(folder + "/" + name)) << name;
  }
  // The names of the symbol file, and the program named after the listing's file.
  EXPECT_NE(read_file(folder + "/bank_000.asm").find("Start"), std::string::npos);
  EXPECT_NE(read_file(folder + "/Makefile").find("sample.gb"), std::string::npos);
  EXPECT_EQ(core_.project_folder(), folder);
  // The folder dialog starts beside the listing, the ROM's offers ROMs first.
  ASSERT_EQ(front_end_.project_questions.size(), 1U);
  EXPECT_EQ(front_end_.project_questions[0].folder.folder, TALVEX_EXAMPLES);
  EXPECT_EQ(front_end_.project_questions[0].rom.file_types.at(0).pattern, "*.gb *.gbc");
}

// The code as the form chosen tells it: traced, a listing without an entry point is all
// data, which the warning says; listed, it is code and nothing is said.
TEST_F(SaveProjectCommandTest, WritesTheCodeAsTheFormChosenTellsIt) {
  open(write_file("nops.lst", nop_listing(4)));
  struct Case {
    const char* form;
    std::size_t choice;
    bool warned;
  };
  for (const Case& c : {Case{"listed", 1, false}, Case{"traced", 2, true}}) {
    SCOPED_TRACE(c.form);
    core_.choose_form(c.choice);
    front_end_.warnings.clear();
    const std::string folder = file(c.form);
    front_end_.project_answers.emplace_back(ProjectAnswer{folder, {}, false});

    core_.save_project();

    EXPECT_TRUE(front_end_.errors.empty());
    const std::string bank = read_file(folder + "/bank_000.asm");
    EXPECT_EQ(bank.find("nop") != std::string::npos, !c.warned) << bank;
    ASSERT_EQ(front_end_.warnings.size(), c.warned ? 1U : 0U);
    if (c.warned) {
      EXPECT_EQ(front_end_.warnings[0].text,
                error_report_text(diagnostic(DiagnosticId::kNoEntryPoint).text));
    }
  }
}

// With the ROM, the project copies it as baserom.gb or names it where it lies; a ROM of
// another program is the command line's error, and nothing is written.
TEST_F(SaveProjectCommandTest, TakesTheRomCopiedOrInPlace) {
  open(write_file("nops.lst", nop_listing(4)));
  const std::string rom = write_file("game.gb", kZeroRom);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "copied");
    const std::string folder = file(in_place ? "in place" : "copied");
    front_end_.project_answers.emplace_back(ProjectAnswer{folder, rom, in_place});

    core_.save_project();

    EXPECT_TRUE(front_end_.errors.empty());
    EXPECT_EQ(exists(folder + "/baserom.gb"), !in_place);
    EXPECT_TRUE(exists(folder + "/bank_001.asm"));  // the bank the listing lacks, from the ROM
  }
  // The ROM's dialog proposes the ROM last given.
  EXPECT_EQ(front_end_.project_questions.back().rom.proposed, rom);

  std::string other = kZeroRom;
  other[0x151] = '\x01';
  const std::string other_rom = write_file("other.gb", other);
  const std::string folder = file("other");
  front_end_.project_answers.emplace_back(ProjectAnswer{folder, other_rom, false});
  core_.save_project();
  ASSERT_EQ(front_end_.errors.size(), 1U);
  EXPECT_EQ(front_end_.errors[0].text,
            error_report_text(listed_byte_differs_message(2, 0, 0x151, 0x00, 0x01)));
  EXPECT_FALSE(exists(folder + "/Makefile"));
}

// Nothing written when the folder dialog is cancelled, nor into a folder of the user's
// files, which the error box names as the command line does; before a listing is open
// no dialog is shown.
TEST_F(SaveProjectCommandTest, WritesNothingCancelledIntoTheUsersFilesOrWithoutAListing) {
  core_.save_project();
  EXPECT_TRUE(front_end_.project_questions.empty());
  ASSERT_EQ(front_end_.errors.size(), 1U);
  EXPECT_EQ(front_end_.errors[0].text, error_report_text(kProjectWithoutListingMessage));
  EXPECT_EQ(front_end_.errors[0].caption, kErrorCaption);

  open(write_file("nops.lst", nop_listing(4)));
  const std::map<std::string, std::string> before = folder_.contents();
  front_end_.project_answers.emplace_back(std::nullopt);
  core_.save_project();
  EXPECT_EQ(folder_.contents(), before);

  std::filesystem::create_directory(long_form(file("mine")));
  write_file("mine/notes.txt", "mine\n");
  const std::map<std::string, std::string> mine = folder_.contents();
  front_end_.project_answers.emplace_back(ProjectAnswer{file("mine"), {}, false});
  core_.save_project();
  ASSERT_EQ(front_end_.errors.size(), 2U);
  EXPECT_EQ(front_end_.errors[1].text,
            error_report_text(foreign_project_folder_message(file("mine"), "notes.txt")));
  EXPECT_EQ(folder_.contents(), mine);
}

}  // namespace
}  // namespace talvex::testing
