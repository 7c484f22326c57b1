// The traced modern form judged on programs whose truth the test knows: a program made
// up with code and data side by side (TracedProgram), built with RGBDS 1.0, listed bank by
// bank as a debugger prints its ROM (data decoded as code), converted with "--code
// traced" and rebuilt; and a real game with its symbol file and map. The same ROM, every
// name back at its bank and address, and the instruction lines against the program's
// own instructions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "converted_source.h"
#include "debugger_listing.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "program_truth.h"
#include "traced_program.h"

namespace talvex::testing {
namespace {

constexpr std::size_t kBankSize = 0x4000;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  const std::string text = file_text(path);
  return {text.begin(), text.end()};
}

unsigned length_at(const std::vector<std::uint8_t>& rom, std::size_t offset) {
  const std::uint8_t second = offset + 1 < rom.size() ? rom[offset + 1] : 0;
  return debugger_form(rom[offset], second).length;
}

// What the converted source holds at each place of the ROM, read from its lines: where
// its instruction lines start, the bytes they cover, and where made labels stand.
struct WrittenSource {
  std::set<Place> instructions;
  std::set<Place> instruction_bytes;
  std::set<Place> made_labels;
  std::size_t data_lines = 0;
  std::size_t text_lines = 0;
  std::size_t word_lines = 0;
};

// How many bytes the items of a "db" or "dw" line's operands hold.
std::size_t data_bytes(const std::string& operands, std::size_t item_size) {
  std::size_t bytes = 0;
  bool in_string = false;
  bool item = false;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const char c = operands[i];
    if (in_string) {
      if (c == '\\') ++i;
      if (c == '"') {
        in_string = false;
      } else {
        ++bytes;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == ',') {
      if (item) bytes += item_size;
      item = false;
    } else if (c != ' ') {
      item = true;
    }
  }
  return bytes + (item ? item_size : 0);
}

WrittenSource read_source(const std::string& source, const std::vector<std::uint8_t>& rom) {
  WrittenSource written;
  static const std::regex kSection(R"(^SECTION "[^"]*", (ROM0|ROMX)\[\$([0-9A-F]{4})\](, BANK\[(\d+)\])?)");
  static const std::regex kMade(R"(^L([0-9A-F]{4})(_(\d+))?:$)");
  std::optional<Place> at;
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    if (line.starts_with("SECTION")) {
      at.reset();
      if (std::regex_search(line, match, kSection)) {
        at = Place{match[4].matched ? static_cast<unsigned>(std::stoul(match[4])) : 0,
                   static_cast<std::uint16_t>(std::stoul(match[2], nullptr, 16))};
      }
      continue;
    }
    if (!at || line.empty() || line[0] == ';' || line.starts_with("DEF") || line == "ENDL") continue;
    if (line.back() == ':' && line[0] != ' ') {
      if (std::regex_match(line, match, kMade)) written.made_labels.insert(*at);
      continue;
    }
    const std::string code = line.substr(0, line.find("    ;"));
    std::size_t size = 0;
    if (code.starts_with(" db ")) {
      size = data_bytes(code.substr(4), 1);
      ++(code.find('"') != std::string::npos ? written.text_lines : written.data_lines);
    } else if (code.starts_with(" dw ")) {
      size = data_bytes(code.substr(4), 2);
      ++written.word_lines;
    } else {
      written.instructions.insert(*at);
      size = length_at(rom, rom_offset(*at));
      for (std::size_t i = 0; i < size; ++i) {
        written.instruction_bytes.insert({at->first, static_cast<std::uint16_t>(at->second + i)});
      }
    }
    at->second = static_cast<std::uint16_t>(at->second + size);
  }
  return written;
}

// Sections named "code_..." hold instructions alone, except the ranges `data_inside`;
// "data_..." sections hold data.
Truth truth_of(const LinkedRom& linked, const std::vector<std::pair<Place, Place>>& data_inside,
               unsigned banks) {
  Truth truth;
  const std::vector<std::uint8_t>& rom = linked.rom;
  // The start of the range of `data_inside` that holds `place`, if any.
  const auto inside = [&](const Place& place) -> std::optional<std::uint16_t> {
    for (const auto& [from, to] : data_inside) {
      if (place.first == from.first && place.second >= from.second && place.second < to.second) {
        return from.second;
      }
    }
    return std::nullopt;
  };
  for (const PlacedSection& section : linked.sections) {
    if (section.type != "ROM0" && section.type != "ROMX") continue;
    const unsigned bank = section.type == "ROM0" ? 0 : section.bank;
    const bool code = section.name.starts_with("code_");
    for (std::size_t i = 0; i < section.size;) {
      const Place place{bank, static_cast<std::uint16_t>(section.start + i)};
      const std::size_t offset = rom_offset(place);
      const std::optional<std::uint16_t> range = inside(place);
      if (!code || range) {
        truth.data.insert(place);
        // A table's words, from its first byte on.
        const std::size_t word_offset = range ? place.second - *range : i;
        if ((section.name.find("table") != std::string::npos || range) && word_offset % 2 == 0) {
          truth.add_target(bank, static_cast<std::uint16_t>(rom[offset] | rom[offset + 1] << 8), banks);
        }
        ++i;
        continue;
      }
      const unsigned length = truth.add_instruction(rom, place, banks);
      i += length;
    }
  }
  return truth;
}

std::size_t count_in(const std::set<Place>& of, const std::set<Place>& in) {
  std::size_t count = 0;
  for (const Place& place : of) count += in.contains(place) ? 1 : 0;
  return count;
}

double share(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The places of `of` listed, up to a few.
std::string some_of(const std::set<Place>& of, const std::set<Place>& outside) {
  std::string listed;
  for (const Place& place : of) {
    if (!outside.contains(place) && listed.size() < 2000) {
      listed += ' ';
      listed += std::to_string(place.first);
      listed += ':';
      listed += hex4(place.second);
    }
  }
  return listed;
}

std::string fraction(std::size_t part, std::size_t whole) {
  return std::to_string(part) + "/" + std::to_string(whole);
}

// Judges a traced `source` of `rom` against its truth: at least 95% of the real
// instructions written as instructions, at least 95% of the instruction lines at a real
// instruction, at most 5% of the data bytes inside instruction lines. The shares are
// recorded as the test's properties.
WrittenSource judge_traced(const Truth& truth, const std::string& source, const std::vector<std::uint8_t>& rom) {
  const WrittenSource written = read_source(source, rom);
  const std::size_t real_written = count_in(truth.instructions, written.instructions);
  const std::size_t lines_at_real = count_in(written.instructions, truth.instructions);
  const std::size_t data_in_instructions = count_in(truth.data, written.instruction_bytes);
  ::testing::Test::RecordProperty("real_instructions_written", fraction(real_written, truth.instructions.size()));
  ::testing::Test::RecordProperty("lines_at_real_instructions", fraction(lines_at_real, written.instructions.size()));
  ::testing::Test::RecordProperty("data_bytes_in_instructions", fraction(data_in_instructions, truth.data.size()));
  const std::string unwritten = some_of(truth.instructions, written.instructions);
  ::testing::Test::RecordProperty("real_instructions_not_written", unwritten);
  EXPECT_GE(share(real_written, truth.instructions.size()), 0.95)
      << real_written << " of " << truth.instructions.size() << "; not written:" << unwritten;
  EXPECT_GE(share(lines_at_real, written.instructions.size()), 0.95)
      << lines_at_real << " of " << written.instructions.size() << "; elsewhere:"
      << some_of(written.instructions, truth.instructions);
  EXPECT_LE(share(data_in_instructions, truth.data.size()), 0.05)
      << data_in_instructions << " of " << truth.data.size();
  return written;
}

// Judges the made labels of a traced `source` of `rom`, converted without names: at
// least 90% stand at targets of real code, of `least` made labels or more.
void judge_made_labels(const Truth& truth, const std::string& source, const std::vector<std::uint8_t>& rom,
                       std::size_t least) {
  const WrittenSource made = read_source(source, rom);
  ASSERT_GE(made.made_labels.size(), least);
  const std::size_t at_targets = count_in(made.made_labels, truth.targets);
  const std::string elsewhere = some_of(made.made_labels, truth.targets);
  ::testing::Test::RecordProperty("made_labels_elsewhere", elsewhere);
  ::testing::Test::RecordProperty("made_labels_at_targets", fraction(at_targets, made.made_labels.size()));
  EXPECT_GE(share(at_targets, made.made_labels.size()), 0.90)
      << at_targets << " of " << made.made_labels.size() << "; elsewhere:" << elsewhere;
}

class TracedFormTest : public ::testing::Test {
 protected:
  void SetUp() override { TALVEX_NEED_RGBDS(rgbds_, "1.0"); }

  LinkedRom build(const std::string& name, std::string_view source) {
    const std::filesystem::path folder = folder_.path() / name;
    std::filesystem::create_directory(folder);
    return assemble_and_link(rgbds_, folder, source);
  }

  // Runs rgbfix with `flags` on `rom`, and gives the ROM it wrote.
  std::vector<std::uint8_t> fixed(const std::vector<std::uint8_t>& rom, const std::string& name,
                                  const std::vector<std::string>& flags) {
    const std::string file = (folder_.path() / (name + ".gb")).string();
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    }
    std::vector<std::string> arguments = {(rgbds_.folder / "rgbfix").string()};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back(file);
    const ProgramResult result = run_program(arguments);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static std::string listing_of(const std::vector<std::uint8_t>& rom) {
    std::string listing;
    for (unsigned bank = 0; bank < rom.size() / kBankSize; ++bank) listing += listed_rom_bank(rom, bank);
    return listing;
  }

  TempFolder folder_;
  Rgbds rgbds_;
};

// The rgbfix flags of the comment that the source gives them in.
std::vector<std::string> rebuild_flags(const std::string& source) {
  const std::size_t at = source.find("; rgbfix ");
  if (at == std::string::npos) return {};
  const std::string line = source.substr(at + 9, source.find('\r', at) - at - 9);
  std::vector<std::string> flags;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      flags.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const std::size_t end = std::min(line.find(' ', i), line.size());
      flags.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return flags;
}

TEST_F(TracedFormTest, AMadeUpProgramComesBackWithItsCodeAsCodeAndItsDataAsData) {
  const LinkedRom linked = build("original", TracedProgram(0x7ACE).source());
  ASSERT_TRUE(linked.ok) << linked.messages;
  const std::vector<std::uint8_t> original = fixed(linked.rom, "original", {"-v"});
  ASSERT_EQ(original.size(), TracedProgram::kRomBanks * kBankSize);
  const std::multimap<Place, std::string> names = labels_of(linked.symbols);
  const auto place_named = [&names](const std::string& name) {
    for (const auto& [place, label] : names) {
      if (label == name) return place;
    }
    return Place{};
  };
  const Truth truth = truth_of(linked,
                               {{place_named("HomeRstTable"), place_named("HomeRstTableEnd")},
                                {place_named("HomeRstTable2"), place_named("HomeRstTable2End")}},
                               TracedProgram::kRomBanks);
  ASSERT_GT(truth.instructions.size(), 1000U);
  ASSERT_GT(truth.data.size(), 1000U);

  const std::string listing = listing_of(original);
  const Conversion conversion =
      convert_listing(folder_, listing, {"--dialect", "modern", "--code", "traced", "--symbols",
                                         linked.symbol_file});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == original);
  // The header's comment gives the flags that rebuild it.
  const std::vector<std::string> flags = rebuild_flags(conversion.source);
  ASSERT_FALSE(flags.empty());
  EXPECT_TRUE(fixed(rebuilt.rom, "refixed", flags) == original);
  for (const char* shown :
       {"cartridge type: MBC5+RAM+BATTERY", "HeaderTitle:\r\n db   \"TRACEDGAME\"", "ld   [rROMB0],a",
        "dw   HandlerA", "dw   HandlerD", "dw   Bank3Handler0", "db   \"PRESS START TO PLAY\"", "\"Game over\\\\yes\"",
        "VBlankInterrupt:", "DEF rROMB0 EQU $2000"}) {
    EXPECT_NE(conversion.source.find(shown), std::string::npos) << shown;
  }
  // Every name back at its bank and address.
  const std::multimap<Place, std::string> back = labels_of(rebuilt.symbols);
  for (const auto& [place, name] : names) {
    bool found = false;
    const auto [first, last] = back.equal_range(place);
    for (auto it = first; it != last; ++it) found = found || it->second == name;
    EXPECT_TRUE(found) << name << " at " << place.first << ":" << hex4(place.second);
  }

  const WrittenSource written = judge_traced(truth, conversion.source, original);
  EXPECT_GT(written.text_lines, 0U);
  EXPECT_GT(written.word_lines, 0U);

  // Without names every label is made: they stand at targets of real code.
  const Conversion unnamed =
      convert_listing(folder_, listing, {"--dialect", "modern", "--code", "traced"});
  ASSERT_TRUE(unnamed.ok) << unnamed.messages;
  const LinkedRom unnamed_rebuilt = build("unnamed", unnamed.source);
  ASSERT_TRUE(unnamed_rebuilt.ok) << unnamed_rebuilt.messages;
  EXPECT_TRUE(unnamed_rebuilt.rom == original);
  judge_made_labels(truth, unnamed.source, original, 100);
}

// The source files of a program below `folder`, in a fixed order.
std::vector<std::filesystem::path> source_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".asm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A real game of 32 KB, built from its published source: its ROM, its symbol file and
// map. The ROM comes back, every name at its bank and address, its entry and its text;
// its code and data, as its source and map tell them, are judged as a made-up program's.
TEST_F(TracedFormTest, ARealGameComesBackWithItsNamesItsCodeAndItsText) {
  const std::filesystem::path game = std::filesystem::path(TALVEX_PROGRAMS_DIR) / "galactic-armada";
  const std::filesystem::path rom_file = game / "GalacticArmada.gb";
  const std::filesystem::path symbol_file = game / "GalacticArmada.sym";
  const std::filesystem::path map_file = game / "GalacticArmada.map";
  if (!std::filesystem::exists(rom_file) || !std::filesystem::exists(symbol_file) ||
      !std::filesystem::exists(map_file)) {
    GTEST_SKIP() << "no game at " << game;
  }
  const std::vector<std::uint8_t> rom = file_bytes(rom_file);
  const std::string symbols = file_text(symbol_file);
  ASSERT_EQ(rom.size(), 2 * kBankSize);
  std::vector<std::filesystem::path> files = source_files(game / "src");
  const std::vector<std::filesystem::path> library = source_files(game / "libs");
  files.insert(files.end(), library.begin(), library.end());
  std::vector<std::string> faults;
  const Truth truth = truth_of_source(files, read_map(file_text(map_file)), labels_of(symbols), rom, faults);
  ASSERT_TRUE(faults.empty()) << faults.front();
  ASSERT_GT(truth.instructions.size(), 1000U);
  ASSERT_GT(truth.data.size(), 5000U);

  const std::string listing = listing_of(rom);
  const Conversion conversion = convert_listing(
      folder_, listing, {"--dialect", "modern", "--code", "traced", "--symbols", symbol_file.string()});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  const LinkedRom rebuilt = build("rebuilt", conversion.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == rom);
  EXPECT_TRUE(fixed(rebuilt.rom, "refixed", rebuild_flags(conversion.source)) == rom);
  const std::multimap<Place, std::string> back = labels_of(rebuilt.symbols);
  std::size_t names = 0;
  for (const auto& [place, name] : labels_of(symbols)) {
    if (place.second >= 0x8000) continue;
    ++names;
    bool found = false;
    const auto [first, last] = back.equal_range(place);
    for (auto it = first; it != last; ++it) found = found || it->second == name;
    EXPECT_TRUE(found) << name << " at " << place.first << ":" << hex4(place.second);
  }
  EXPECT_GT(names, 100U);
  // The game jumps through no table: its tiles' words ($FFFF, rows repeated, names of
  // RAM) are data, not tables.
  EXPECT_EQ(conversion.source.find(" dw "), std::string::npos);
  // Its text is in the game's own character map: bytes, not instructions.
  for (const char* shown : {"Entry:\r\n jp   EntryPoint\r\n", "EntryPoint:\r\n xor  a\r\n",
                            ".Line1:\r\n db   $2D,$21,$1E,$00,$20,$1A,$25,$1A\r\n",
                            "HeaderLogo:\r\n", "cartridge type: ROM"}) {
    EXPECT_NE(conversion.source.find(shown), std::string::npos) << shown;
  }
  judge_traced(truth, conversion.source, rom);

  const Conversion unnamed = convert_listing(folder_, listing, {"--dialect", "modern", "--code", "traced"});
  ASSERT_TRUE(unnamed.ok) << unnamed.messages;
  const LinkedRom unnamed_rebuilt = build("unnamed", unnamed.source);
  ASSERT_TRUE(unnamed_rebuilt.ok) << unnamed_rebuilt.messages;
  EXPECT_TRUE(unnamed_rebuilt.rom == rom);
  judge_made_labels(truth, unnamed.source, rom, 50);
}

// Bad input: where nothing is an entry point all is data, as standard error says; a
// table whose words point outside the program is data, and tracing goes on.
TEST_F(TracedFormTest, AListingWithoutEntryIsDataAndATableOutsideTheProgramIsNoCode) {
  DebuggerListing no_entry;
  no_entry.add_instruction(0x0200, {0x3E, 0x01});
  no_entry.add_instruction(0x0202, {0xC9});
  const Conversion data = convert_listing(folder_, no_entry.text(),
                                          {"--dialect", "modern", "--code", "traced"});
  ASSERT_TRUE(data.ok) << data.messages;
  EXPECT_NE(data.messages.find("no entry point"), std::string::npos) << data.messages;
  EXPECT_NE(data.source.find(" db   $3E,$01,$C9\r\n"), std::string::npos) << data.source;

  // $0100: jp $0150; there ld hl,$0160 / ld a,[hli] / ld h,[hl] / ld l,a / jp hl,
  // through a table of words at $0160 that point past the listing ($7000, $7FFE) and
  // into RAM.
  DebuggerListing table;
  table.add_instruction(0x0100, {0xC3, 0x50, 0x01});
  table.add_instruction(0x0150, {0x21, 0x60, 0x01});
  table.add_instruction(0x0153, {0x2A});
  table.add_instruction(0x0154, {0x66});
  table.add_instruction(0x0155, {0x6F});
  table.add_instruction(0x0156, {0xE9});
  table.add(0x0160, {0x00, 0x70}, "db", "00,70");
  table.add(0x0162, {0xFE, 0x7F}, "db", "FE,7F");
  table.add(0x0164, {0x00, 0xC0}, "db", "00,C0");
  const Conversion traced =
      convert_listing(folder_, table.text(), {"--dialect", "modern", "--code", "traced"});
  ASSERT_TRUE(traced.ok) << traced.messages;
  EXPECT_EQ(traced.messages, "");
  EXPECT_NE(traced.source.find(" jp   hl\r\n"), std::string::npos) << traced.source;
  EXPECT_EQ(traced.source.find(" dw "), std::string::npos) << traced.source;
  EXPECT_NE(traced.source.find(" db   $00,$70,$FE,$7F,$00,$C0\r\n"), std::string::npos)
      << traced.source;
  const LinkedRom rebuilt = build("table", traced.source);
  EXPECT_TRUE(rebuilt.ok) << rebuilt.messages;
}

// The usual name of a vector ("RST_18") inside a routine that the symbol file names
// ends the routine's scope: the routine's local label after it is written in full, at
// its definition and where it is named, so that the source assembles to the same ROM.
TEST_F(TracedFormTest, AVectorNameInsideARoutineKeepsItsLocalLabelsApart) {
  const LinkedRom original = build("original",
                                   "SECTION \"routine\", ROM0[$0016]\n"
                                   "Routine::\n nop\n nop\n ld a,[hli]\n"
                                   ".loop:\n dec b\n jr nz,.loop\n ret\n"
                                   "SECTION \"entry\", ROM0[$0100]\n nop\n jp Start\n ds $4C, 0\n"
                                   "SECTION \"home\", ROM0[$0150]\n"
                                   "Start:\n call Routine\n rst $18\n jr Start\n");
  ASSERT_TRUE(original.ok) << original.messages;
  const Conversion traced = convert_listing(
      folder_, listing_of(original.rom),
      {"--dialect", "modern", "--code", "traced", "--bank", "0", "--symbols", original.symbol_file});
  ASSERT_TRUE(traced.ok) << traced.messages;
  EXPECT_NE(traced.source.find("RST_18:\r\n ld   a,[hli]\r\nRoutine.loop:\r\n dec  b\r\n"
                               " jr   nz,Routine.loop\r\n"),
            std::string::npos)
      << traced.source;
  const LinkedRom rebuilt = build("rebuilt", traced.source);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.messages;
  EXPECT_TRUE(rebuilt.rom == original.rom);
}

// A name of the symbol file that nothing reaches is code where its bytes are one routine
// up to the next name: whole instructions, the last one ending the path before any other
// name that its own branches do not go to, each branch to one of them, to reached code or
// (a call into RAM) to a name. A name whose first word points at a name or at reached
// code is a table. Else it stays data.
TEST_F(TracedFormTest, ANameThatNothingReachesIsCodeOnlyWhereItsBytesAreOneRoutine) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* written;  // the line after the name's
    std::uint16_t inner = 0;  // where in the bytes a second name, Inner, stands; 0 for none
    const char* inner_written = nullptr;  // the line after Inner's
  };
  const std::vector<Case> cases = {
      {"UnusedLoop", {0x3E, 0x01, 0x3D, 0x20, 0xFD, 0xC9}, " ld   a,$01"},
      {"LoopsBackToAName", {0x3E, 0x01, 0x3D, 0x20, 0xFD, 0xC9}, " ld   a,$01", 2, " dec  a"},
      {"ReturnsEarly", {0x28, 0x01, 0xC9, 0x3E, 0x02, 0xC9}, " jr   z,"},
      {"CallsIntoRam", {0xCD, 0x80, 0xFF, 0xC9}, " call hRoutine"},
      {"CallsCode", {0xCD, 0x50, 0x01, 0x18, 0xFB}, " call Main"},
      // A call to no name and no code, an rst to a vector that is no code, a jr into an
      // instruction, bytes past the return that nothing branches to, no end at all.
      {"CallsNothing", {0xCD, 0x00, 0x30, 0xC9}, " db   $CD,$00,$30,$C9"},
      {"EndsInRst", {0x01, 0x02, 0x03, 0xFF}, " db   $01,$02,$03,$FF"},
      {"JumpsIntoAnInstruction", {0x3E, 0x01, 0x20, 0xFD, 0xC9}, " db   $3E,$01,$20,$FD,$C9"},
      {"GoesOnPastItsReturn", {0x3E, 0x01, 0xC9, 0x3E, 0x02}, " db   $3E,$01,$C9,$3E,$02"},
      {"NeverEnds", {0x3E, 0x01, 0x3D, 0x00}, " db   $3E,$01,$3D,$00"},
      {"HasAnIllegalByte", {0x3E, 0x01, 0xD3, 0xC9}, " db   $3E,$01,$D3,$C9"},
      // Bytes that run into another name's routine without ending; a pointer to the name
      // after it (dw Inner,$1234), and a word table into the program (dw Main,$FFF0),
      // each before a routine that then is code of its own.
      {"RunsIntoAnotherName", {0xAF, 0x3C, 0x0E, 0x05, 0xC9}, " db   $AF,$3C", 2, " ld   c,$05"},
      {"PointsAtTheNextName", {0x04, 0x02, 0x34, 0x12, 0x0E, 0x05, 0xC9}, " dw   Inner", 4, " ld   c,$05"},
      {"PointsIntoTheProgram", {0x50, 0x01, 0xF0, 0xFF, 0x0E, 0x05, 0xC9}, " dw   Main", 4, " ld   c,$05"},
  };
  for (const Case& c : cases) {
    // $0100: jp Main; Main at $0150: jr Main. The case at $0200, "After" at its end.
    DebuggerListing listing;
    listing.add_instruction(0x0100, {0xC3, 0x50, 0x01});
    listing.add_instruction(0x0150, {0x18, 0xFE});
    list_bytes(listing, 0x0200, c.bytes);
    const auto after = static_cast<std::uint16_t>(0x0200 + c.bytes.size());
    listing.add(after, {0x00}, "db", "00");
    const std::string symbols = folder_.write(
        std::string(c.name) + ".sym",
        "00:0150 Main\n00:0200 " + std::string(c.name) + "\n00:" + hex4(after) + " After\n00:ff80 hRoutine\n" +
            (c.inner != 0 ? "00:" + hex4(static_cast<std::uint16_t>(0x0200 + c.inner)) + " Inner\n" : ""));
    const Conversion traced = convert_listing(
        folder_, listing.text(), {"--dialect", "modern", "--code", "traced", "--symbols", symbols});
    ASSERT_TRUE(traced.ok) << c.name << ": " << traced.messages;
    const std::string shown = std::string(c.name) + ":\r\n" + c.written;
    EXPECT_NE(traced.source.find(shown), std::string::npos) << shown << "\n" << traced.source;
    if (c.inner_written != nullptr) {
      const std::string inner = std::string("Inner:\r\n") + c.inner_written;
      EXPECT_NE(traced.source.find(inner), std::string::npos) << c.name << ": " << inner << "\n" << traced.source;
    }
    const LinkedRom rebuilt = build(c.name, traced.source);
    EXPECT_TRUE(rebuilt.ok) << c.name << ": " << rebuilt.messages;
  }
}

// The user's block marks win over the tracer: marked code is traced from though nothing
// reaches it, marked data is never code though a call reaches it, and marked text is
// strings, each printable byte of it.
TEST_F(TracedFormTest, TheUsersBlockMarksWinOverTheTracer) {
  DebuggerListing listing;
  listing.add_instruction(0x0100, {0xC3, 0x50, 0x01});
  listing.add_instruction(0x0150, {0xCD, 0x80, 0x01});
  listing.add_instruction(0x0153, {0xC9});
  listing.add_instruction(0x0160, {0x3E, 0x01});
  listing.add_instruction(0x0162, {0xC9});
  listing.add_instruction(0x0180, {0x3E, 0x02});
  listing.add_instruction(0x0182, {0xC9});
  listing.add_instruction(0x0190, {0x48});
  listing.add_instruction(0x0191, {0x49});
  listing.add_instruction(0x0192, {0x00});
  listing.add_instruction(0x0193, {0x4A});
  const std::string symbols =
      folder_.write("marks.sym", "00:0160 .code\n00:0180 .data:3\n00:0190 .text:4\n");
  const Conversion traced = convert_listing(
      folder_, listing.text(), {"--dialect", "modern", "--code", "traced", "--symbols", symbols});
  ASSERT_TRUE(traced.ok) << traced.messages;
  for (const char* shown : {"ROM0[$0160]\r\n ld   a,$01\r\n ret\r\n", "L0180:\r\n db   $3E,$02,$C9\r\n",
                            " db   \"HI\"\r\n db   $00\r\n db   \"J\"\r\n"}) {
    EXPECT_NE(traced.source.find(shown), std::string::npos) << shown << "\n" << traced.source;
  }
  const LinkedRom rebuilt = build("marks", traced.source);
  EXPECT_TRUE(rebuilt.ok) << rebuilt.messages;
}

}  // namespace
}  // namespace talvex::testing
