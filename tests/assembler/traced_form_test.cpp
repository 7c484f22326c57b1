// The traced modern form judged on programs whose truth the test knows: a program made
// up with code and data side by side (TracedProgram), built with RGBDS 1.0, listed bank by
// bank as a debugger prints its ROM (data decoded as code), converted with "--code
// traced" and rebuilt; and a real game with its symbol file and map. The same ROM, every
// name back at its bank and address, and the instruction lines against the program's
// own instructions.

#include <gtest/gtest.h>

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
#include "traced_program.h"

namespace talvex::testing {
namespace {

constexpr std::size_t kBankSize = 0x4000;

// A bank and an address.
using Place = std::pair<unsigned, std::uint16_t>;

std::size_t rom_offset(const Place& place) {
  return place.first * kBankSize + (place.second & (kBankSize - 1));
}

unsigned length_at(const std::vector<std::uint8_t>& rom, std::size_t offset) {
  const std::uint8_t second = offset + 1 < rom.size() ? rom[offset + 1] : 0;
  return debugger_form(rom[offset], second).length;
}

// The labels of a symbol file: "BB:AAAA Name" lines.
std::multimap<Place, std::string> labels_of(const std::string& symbols) {
  std::multimap<Place, std::string> labels;
  std::istringstream in(symbols);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    const std::size_t blank = line.find(' ');
    if (line.empty() || line[0] == ';' || colon == std::string::npos || blank < colon) continue;
    labels.emplace(Place{static_cast<unsigned>(std::stoul(line.substr(0, colon), nullptr, 16)),
                         static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1, 4), nullptr, 16))},
                   line.substr(blank + 1));
  }
  return labels;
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

// What the program truly holds: its instructions, its data bytes, and the places that
// its code branches to or jumps through a table to.
struct Truth {
  std::set<Place> instructions;
  std::set<Place> data;
  std::set<Place> targets;
};

// The words of a table at `start` up to `end` are targets; so are the ROM banks' places
// of a branch's target, in the branch's own bank or, from bank 0, in any bank.
void add_target(Truth& truth, unsigned bank, std::uint16_t target, unsigned banks) {
  if (target < 0x4000) {
    truth.targets.insert({0, target});
  } else if (target < 0x8000) {
    for (unsigned b = bank == 0 ? 1 : bank; b < (bank == 0 ? banks : bank + 1); ++b) {
      truth.targets.insert({b, target});
    }
  }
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
          add_target(truth, bank, static_cast<std::uint16_t>(rom[offset] | rom[offset + 1] << 8), banks);
        }
        ++i;
        continue;
      }
      truth.instructions.insert(place);
      const std::uint8_t opcode = rom[offset];
      const unsigned length = length_at(rom, offset);
      const auto word = static_cast<std::uint16_t>(rom[offset + 1] | rom[offset + 2] << 8);
      if (opcode == 0x18 || (opcode & 0xE7) == 0x20) {
        add_target(truth, bank, static_cast<std::uint16_t>(place.second + 2 + static_cast<std::int8_t>(rom[offset + 1])), banks);
      } else if (opcode == 0xC3 || opcode == 0xCD || (opcode & 0xE7) == 0xC2 || (opcode & 0xE7) == 0xC4 ||
                 opcode == 0x21) {
        add_target(truth, bank, word, banks);
      } else if ((opcode & 0xC7) == 0xC7) {
        add_target(truth, bank, opcode & 0x38, banks);
      }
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

  const WrittenSource written = read_source(conversion.source, original);
  const std::size_t real_written = count_in(truth.instructions, written.instructions);
  const std::size_t lines_at_real = count_in(written.instructions, truth.instructions);
  const std::size_t data_in_instructions = count_in(truth.data, written.instruction_bytes);
  RecordProperty("real_instructions_written", std::to_string(real_written) + "/" + std::to_string(truth.instructions.size()));
  RecordProperty("lines_at_real_instructions", std::to_string(lines_at_real) + "/" + std::to_string(written.instructions.size()));
  RecordProperty("data_bytes_in_instructions", std::to_string(data_in_instructions) + "/" + std::to_string(truth.data.size()));
  std::string unwritten;
  for (const Place& place : truth.instructions) {
    if (!written.instructions.contains(place) && unwritten.size() < 200) {
      unwritten += " " + std::to_string(place.first) + ":" + hex4(place.second);
    }
  }
  RecordProperty("real_instructions_not_written", unwritten);
  EXPECT_GE(share(real_written, truth.instructions.size()), 0.95)
      << real_written << " of " << truth.instructions.size();
  EXPECT_GE(share(lines_at_real, written.instructions.size()), 0.95)
      << lines_at_real << " of " << written.instructions.size();
  EXPECT_LE(share(data_in_instructions, truth.data.size()), 0.05)
      << data_in_instructions << " of " << truth.data.size();
  EXPECT_GT(written.text_lines, 0U);
  EXPECT_GT(written.word_lines, 0U);

  // Without names every label is made: they stand at targets of real code.
  const Conversion unnamed =
      convert_listing(folder_, listing, {"--dialect", "modern", "--code", "traced"});
  ASSERT_TRUE(unnamed.ok) << unnamed.messages;
  const LinkedRom unnamed_rebuilt = build("unnamed", unnamed.source);
  ASSERT_TRUE(unnamed_rebuilt.ok) << unnamed_rebuilt.messages;
  EXPECT_TRUE(unnamed_rebuilt.rom == original);
  const WrittenSource made = read_source(unnamed.source, original);
  ASSERT_GT(made.made_labels.size(), 100U);
  const std::size_t at_targets = count_in(made.made_labels, truth.targets);
  std::string elsewhere;
  for (const Place& place : made.made_labels) {
    if (!truth.targets.contains(place) && elsewhere.size() < 200) {
      elsewhere += " " + std::to_string(place.first) + ":" + hex4(place.second);
    }
  }
  RecordProperty("made_labels_elsewhere", elsewhere);
  RecordProperty("made_labels_at_targets", std::to_string(at_targets) + "/" + std::to_string(made.made_labels.size()));
  EXPECT_GE(share(at_targets, made.made_labels.size()), 0.90)
      << at_targets << " of " << made.made_labels.size() << "; elsewhere:" << elsewhere;
}

// A real game of 32 KB, built from its published source: its ROM, its symbol file and
// map. The ROM comes back, every name at its bank and address, its entry and its text.
TEST_F(TracedFormTest, ARealGameComesBackWithItsNamesItsCodeAndItsText) {
  const std::filesystem::path game = std::filesystem::path(TALVEX_PROGRAMS_DIR) / "galactic-armada";
  const std::filesystem::path rom_file = game / "GalacticArmada.gb";
  const std::filesystem::path symbol_file = game / "GalacticArmada.sym";
  if (!std::filesystem::exists(rom_file) || !std::filesystem::exists(symbol_file)) {
    GTEST_SKIP() << "no game at " << game;
  }
  std::ifstream rom_in(rom_file, std::ios::binary);
  const std::vector<std::uint8_t> rom{std::istreambuf_iterator<char>(rom_in),
                                      std::istreambuf_iterator<char>()};
  std::ifstream symbols_in(symbol_file, std::ios::binary);
  const std::string symbols{std::istreambuf_iterator<char>(symbols_in),
                            std::istreambuf_iterator<char>()};
  ASSERT_EQ(rom.size(), 2 * kBankSize);

  const Conversion conversion = convert_listing(
      folder_, listing_of(rom),
      {"--dialect", "modern", "--code", "traced", "--symbols", symbol_file.string()});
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
