// A whole program of 1 MB, made up from a seed and built with rgbasm and "rgblink -n",
// listed bank by bank as a debugger prints its ROM (bank 0 at $0000, banks 1-63 at
// $4000, data decoded as code), converted to the modern form with "--bank 1" and the
// symbol file that rgblink wrote, and built again: the same ROM, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "converted_source.h"
#include "converter/names/symbol_name.h"
#include "debugger_listing.h"
#include "generated_program.h"
#include "rgbds.h"
#include "rom_listing.h"
#include "support/temp_folder.h"

namespace talvex::testing {
namespace {

constexpr std::uint32_t kSeed = 0x7A1E;

// A bank and an address, as a symbol file gives them.
using Place = std::pair<unsigned, std::uint16_t>;

// The labels of a symbol file that rgblink wrote ("BB:AAAA Name"), and how many exported
// constants ("VALUE Name") it ends with.
struct SymbolFileNames {
  std::multimap<Place, std::string> labels;
  std::size_t constants = 0;
};

SymbolFileNames read_labels(const std::string& text) {
  SymbolFileNames names;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t blank = line.find(' ');
    if (line.empty() || line[0] == ';' || blank == std::string::npos) continue;
    const std::string place = line.substr(0, blank);
    const std::string name = line.substr(blank + 1);
    const std::size_t colon = place.find(':');
    if (colon == std::string::npos) {
      ++names.constants;
      continue;
    }
    names.labels.emplace(Place{static_cast<unsigned>(std::stoul(place.substr(0, colon), nullptr, 16)),
                               static_cast<std::uint16_t>(std::stoul(place.substr(colon + 1), nullptr, 16))},
                         name);
  }
  return names;
}

// The program, its listing and what became of it.
class WholeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVEX_NEED_RGBDS(rgbds_, "1.0");
    original_ = build("original", GeneratedProgram(kSeed).source());
    ASSERT_TRUE(original_.ok) << original_.messages;
    ASSERT_EQ(original_.messages, "");
    for (unsigned bank = 0; bank < GeneratedProgram::kRomBanks; ++bank) {
      const std::string listed = listed_rom_bank(original_.rom, bank);
      note_line_starts(bank, listed);
      listing_ += listed;
    }
    conversion_ = convert_listing(
        folder_, listing_,
        {"--dialect", "modern", "--bank", "1", "--symbols", original_.symbol_file});
    ASSERT_TRUE(conversion_.ok) << conversion_.messages;
    rebuilt_ = build("rebuilt", conversion_.source);
    ASSERT_TRUE(rebuilt_.ok) << rebuilt_.messages;
  }

  LinkedRom build(const std::string& name, std::string_view source) {
    const std::filesystem::path folder = folder_.path() / name;
    std::filesystem::create_directory(folder);
    return assemble_and_link(rgbds_, folder, source);
  }

  // Where the lines of `listed`, the listing of `bank`, start: the address is in
  // columns 6-9.
  void note_line_starts(unsigned bank, const std::string& listed) {
    for (std::size_t begin = 0; begin < listed.size(); begin = listed.find('\n', begin) + 1) {
      line_starts_.insert({bank, static_cast<std::uint16_t>(
                                     std::stoul(listed.substr(begin + 5, 4), nullptr, 16))});
    }
  }

  [[nodiscard]] bool starts_line(const Place& place) const {
    return line_starts_.contains(place);
  }

  TempFolder folder_;
  Rgbds rgbds_;
  LinkedRom original_;
  std::string listing_;
  std::set<Place> line_starts_;
  Conversion conversion_;
  LinkedRom rebuilt_;
};

// Where the ROM offset `offset` is, as a debugger shows it.
std::string rom_place(std::size_t offset) {
  const auto bank = static_cast<unsigned>(offset / GeneratedProgram::kBankSize);
  const auto address = static_cast<unsigned>(offset % GeneratedProgram::kBankSize +
                                             (bank == 0 ? 0 : GeneratedProgram::kBankSize));
  return "offset " + std::to_string(offset) + " (bank " + std::to_string(bank) + ", $" + hex4(address) + ")";
}

TEST_F(WholeProgramTest, OneMegabyteOf64BanksListedBankByBankBuildsTheSameRomAgain) {
  // What the program must hold for the test to mean anything.
  ASSERT_EQ(original_.rom.size(), GeneratedProgram::kRomSize);
  const SymbolFileNames names = read_labels(original_.symbols);
  EXPECT_EQ(names.constants, 3U);
  std::set<unsigned> rom_banks;
  std::map<std::string, std::set<unsigned>> ram_banks;
  std::size_t local = 0;
  std::size_t inside_instructions = 0;
  std::size_t shared_places = 0;
  for (auto named = names.labels.begin(); named != names.labels.end(); ++named) {
    const auto [bank, address] = named->first;
    if (named->second.find('.') != std::string::npos) ++local;
    if (std::next(named) != names.labels.end() && std::next(named)->first == named->first) {
      ++shared_places;
    }
    if (address < 0x8000) {
      rom_banks.insert(bank);
      if (!starts_line(named->first)) ++inside_instructions;
    } else if (address < 0xA000) {
      ram_banks["VRAM"].insert(bank);
    } else if (address < 0xC000) {
      ram_banks["SRAM"].insert(bank);
    } else if (address < 0xD000) {
      ram_banks["WRAM0"].insert(bank);
    } else if (address < 0xE000) {
      ram_banks["WRAMX"].insert(bank);
    } else if (address >= 0xFF80) {
      ram_banks["HRAM"].insert(bank);
    }
  }
  EXPECT_EQ(rom_banks.size(), GeneratedProgram::kRomBanks);
  EXPECT_GT(local, 0U);
  EXPECT_GT(shared_places, 0U);
  EXPECT_GT(inside_instructions, 0U);
  for (const char* region : {"VRAM", "WRAM0", "HRAM"}) EXPECT_TRUE(ram_banks.contains(region));
  for (const char* region : {"SRAM", "WRAMX"}) EXPECT_GT(ram_banks[region].size(), 1U) << region;

  ASSERT_EQ(rebuilt_.rom.size(), GeneratedProgram::kRomSize);
  const auto [differs, _] =
      std::mismatch(original_.rom.begin(), original_.rom.end(), rebuilt_.rom.begin());
  EXPECT_TRUE(differs == original_.rom.end())
      << "the rebuilt ROM differs first at "
      << rom_place(static_cast<std::size_t>(differs - original_.rom.begin()));
}

// What kind of name a name of the program is, for a message that sorts the names that
// went missing.
std::string kind_of(const Place& place, const std::string& name, bool starts_line,
                    bool shares_place) {
  const std::uint16_t address = place.second;
  std::string kind;
  if (address < 0x8000) {
    kind = starts_line ? "ROM, at a listed line" : "ROM, inside a listed instruction";
  } else if (address < 0xA000) {
    kind = "VRAM";
  } else if (address < 0xC000) {
    kind = "SRAM";
  } else if (address < 0xD000) {
    kind = "WRAM0";
  } else if (address < 0xE000) {
    kind = "WRAMX";
  } else {
    kind = "HRAM";
  }
  if (name.find('.') != std::string::npos) kind += ", local";
  if (shares_place) kind += ", one of several at its address";
  return kind;
}

// Whether the name of `place` lies where the program's listing or its RAM is: ROM of
// the 64 listed banks, VRAM, SRAM, WRAM0, WRAMX and HRAM.
bool in_listing_or_ram(const Place& place) {
  const auto [bank, address] = place;
  if (address < 0x4000) return bank == 0;
  if (address < 0x8000) return bank >= 1 && bank < GeneratedProgram::kRomBanks;
  return address < 0xE000 || (address >= 0xFF80 && address != 0xFFFF);
}

// Linking the source with "rgblink -n" gives back every name of the symbol file that
// RGBDS takes as a label, in the listing or in RAM, at the bank and address it had:
// a debugger shows the same names on the rebuilt ROM.
TEST_F(WholeProgramTest, EveryNameComesBackAtItsBankAndAddress) {
  const SymbolFileNames given = read_labels(original_.symbols);
  const SymbolFileNames back = read_labels(rebuilt_.symbols);
  std::set<std::pair<Place, std::string>> returned;
  std::set<std::string> returned_names;
  for (const auto& [place, name] : back.labels) {
    returned.insert({place, name});
    returned_names.insert(name);
  }
  std::map<std::string, std::size_t> missing_by_kind;
  std::map<std::string, std::string> first_missing;
  std::size_t compared = 0;
  for (const auto& [place, name] : given.labels) {
    if (!is_symbol_name(name) || !in_listing_or_ram(place)) continue;
    ++compared;
    if (returned.contains({place, name})) continue;
    std::string kind = kind_of(place, name, starts_line(place), given.labels.count(place) > 1);
    if (returned_names.contains(name)) kind += ", back at another address";
    ++missing_by_kind[kind];
    std::ostringstream shown;
    shown << hex2(place.first) << ':' << hex4(place.second) << ' ' << name;
    first_missing.try_emplace(kind, shown.str());
  }
  ASSERT_GT(compared, 0U);
  std::ostringstream missing;
  for (const auto& [kind, count] : missing_by_kind) {
    missing << '\n' << count << ' ' << kind << ", first " << first_missing[kind];
  }
  EXPECT_TRUE(missing_by_kind.empty())
      << "names missing from the rebuilt symbol file, of " << compared << ":" << missing.str();
}


// The source's DEF lines define exactly the names that its operands use: a DEF line for
// a label that no operand names (a target reached only by bytes written as "db", or by
// a later copy's branch that names its own copy's label) is a line too many.
TEST_F(WholeProgramTest, EveryDefLineDefinesANameThatAnOperandUses) {
  ASSERT_NE(conversion_.source.find("\nDEF "), std::string::npos);
  const std::vector<std::string> unused = unused_definitions(conversion_.source);
  EXPECT_TRUE(unused.empty()) << unused.size() << " DEF lines name nothing, the first "
                              << unused.front();
}

}  // namespace
}  // namespace talvex::testing
