// A listing of several runs, converted to the modern form, assembled alone and linked:
// every byte at its address, RAM code in the ROM section that LOADs it, and the branches
// between runs reaching their lines (their bytes prove it).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "modern_assembly.h"
#include "run_listing.h"

namespace talvex::testing {
namespace {

// The kind of memory that holds an address, as RGBDS names it.
std::string memory_type(std::uint16_t address) {
  if (address < 0x4000) return "ROM0";
  if (address < 0x8000) return "ROMX";
  if (address < 0xA000) return "VRAM";
  if (address < 0xC000) return "SRAM";
  if (address < 0xD000) return "WRAM0";
  if (address < 0xE000) return "WRAMX";
  if (address >= 0xFF80 && address < 0xFFFF) return "HRAM";
  return "no memory a section holds";
}

struct Layout {
  const char* name;
  std::vector<RunPlan> runs;
  std::vector<std::uint16_t> boundaries_crossed;
  std::vector<std::string> options;
  unsigned first_bank = 1;     // of code at $4000-$7FFF
  std::size_t romx_banks = 0;  // that the listing's code fills
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

const Layout kLayouts[] = {
    {"GapsTwoBanksAtTheSameAddressHramAndWram",
     {{0x0150, 40},
      {0x0800, 30},
      {0x4000, 30},
      {0x4000, 25},
      {0xFF80, 12},
      {0xC000, 20},
      {0xCFF0, 16},
      {0x2000, 10}},
     {0xD000},
     {},
     1,
     2},
    {"RunFromRom0IntoRomx", {{0x3FE8, 20}, {0x0150, 10}}, {0x4000}, {}, 1, 1},
    {"SecondBankListedFurtherThanTheFirst", {{0x4000, 10}, {0x4000, 30}}, {}, {}, 1, 2},
    {"ThirdListingOverTwoRunsOfTheFirstBank",
     {{0x4000, 6}, {0x4030, 6}, {0x4000, 40}, {0x4010, 4}},
     {},
     {},
     1,
     2},
    {"BankGivenForRomx",
     {{0x4000, 20}, {0x5000, 10}, {0x4000, 10}, {0x0150, 10}},
     {},
     {"--bank", "5"},
     5,
     2},
};

class PlacementTest : public ModernAssemblyTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(PlacementTest, EveryByteOfEveryRunIsAtItsAddress) {
  const DebuggerListing listing = listing_of_runs(GetParam().runs, 14);
  // The layout holds what its name promises: each boundary lies inside one run.
  for (const std::uint16_t boundary : GetParam().boundaries_crossed) {
    bool crossed = false;
    const ListedLine* before = nullptr;
    for (const ListedLine& line : listing.lines()) {
      if (line.bytes.empty()) {
        before = nullptr;
        continue;
      }
      crossed |= before != nullptr && before->address < boundary && line.address >= boundary;
      before = &line;
    }
    EXPECT_TRUE(crossed) << "no run crosses $" << hex4(boundary);
  }

  const ModernAssembly assembly = assemble_modern(listing, GetParam().options);
  ASSERT_TRUE(assembly.linked.ok);

  // Code at $4000-$7FFF goes to the bank given, and a further run over addresses that
  // an earlier run listed (the next bank's code, its instructions where they fall) to
  // the first bank after it that no run over those addresses has taken, all of it: a
  // run is one piece of code and stays in one bank.
  struct Run {
    std::size_t start;
    std::size_t end;
  };
  std::vector<Run> runs;
  std::vector<std::size_t> run_of_line;  // of each line with bytes
  for (const ListedLine& line : listing.lines()) {
    if (line.bytes.empty()) continue;
    const std::size_t end = line.address + line.bytes.size();
    if (runs.empty() || runs.back().end != line.address) {
      runs.push_back({line.address, end});
    } else {
      runs.back().end = end;
    }
    run_of_line.push_back(runs.size() - 1);
  }
  // A run's bank offset: the first k that no earlier run over its addresses has taken.
  std::vector<unsigned> earlier(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::set<unsigned> taken;
    for (std::size_t e = 0; e < r; ++e) {
      if (runs[e].start < runs[r].end && runs[r].start < runs[e].end) taken.insert(earlier[e]);
    }
    while (taken.count(earlier[r]) != 0) ++earlier[r];
  }
  std::set<unsigned> banks;
  std::size_t with_bytes = 0;
  for (const ListedLine& line : listing.lines()) {
    if (line.bytes.empty()) continue;
    const std::size_t run = run_of_line[with_bytes];
    const Placement* placement = assembly.line_placements[with_bytes++];
    if (placement == nullptr) continue;  // reported by assemble_modern
    EXPECT_EQ(placement->type, memory_type(line.address)) << line.text;
    if (placement->type == "ROMX") {
      EXPECT_EQ(placement->bank, GetParam().first_bank + earlier[run]) << line.text;
      banks.insert(placement->bank);
    }
  }
  EXPECT_EQ(banks.size(), GetParam().romx_banks);
}

INSTANTIATE_TEST_SUITE_P(Listings, PlacementTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& test) { return std::string(test.param.name); });

// Code that no section can place at its address (echo RAM and the rest of $E000-$FF7F,
// or a second listing of a ROM0 address) still assembles, its bytes whole and in order
// somewhere in ROM0, while the code around it stays at its addresses.
class UnplacedCodeTest : public ModernAssemblyTest {
 protected:
  static constexpr unsigned kSeed = 23;
};

TEST_F(UnplacedCodeTest, CodeNoSectionPlacesKeepsItsBytesTogetherInRom0) {
  const DebuggerListing listing =
      listing_of_runs({{0x0150, 12}, {0xE000, 8}, {0x0150, 6}, {0x0400, 8}}, kSeed);
  std::vector<ListedLine> placed;
  std::vector<std::vector<std::uint8_t>> unplaced;  // the bytes of each such run
  std::vector<std::uint16_t> unplaced_starts;
  std::size_t run = 0;
  std::uint16_t next = 0;
  for (const ListedLine& line : listing.lines()) {
    if (line.bytes.empty()) continue;
    if (line.address != next) ++run;
    next = static_cast<std::uint16_t>(line.address + line.bytes.size());
    if (run == 2 || run == 3) {
      if (unplaced.size() < run - 1) {
        unplaced.emplace_back();
        unplaced_starts.push_back(line.address);
      }
      unplaced.back().insert(unplaced.back().end(), line.bytes.begin(), line.bytes.end());
    } else {
      placed.push_back(line);
    }
  }
  ASSERT_EQ(unplaced.size(), 2u);
  // The second listing of $0150 has instructions that start where the first listing has
  // none, as two programs' code at one address has.
  std::set<std::uint16_t> first_starts;
  bool elsewhere = false;
  run = 0;
  next = 0;
  for (const ListedLine& line : listing.lines()) {
    if (line.bytes.empty()) continue;
    if (line.address != next) ++run;
    next = static_cast<std::uint16_t>(line.address + line.bytes.size());
    if (run == 1) first_starts.insert(line.address);
    if (run == 3) elsewhere |= first_starts.count(line.address) == 0;
  }
  EXPECT_TRUE(elsewhere);

  const Conversion conversion = convert_listing(folder_, listing.text(), {"--dialect", "modern"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  const LinkedRom linked = assemble_and_link(rgbds_, folder_.path(), conversion.source);
  ASSERT_TRUE(linked.ok) << linked.messages << "\nin the source:\n" << conversion.source;
  std::vector<std::string> problems;
  const std::vector<Placement> placements = placements_of(conversion.source, linked, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  for (const std::string& message : misplaced_lines(placed, placements, linked)) {
    ADD_FAILURE() << message;
  }
  EXPECT_EQ(rom_bytes_used(linked), listed_bytes(listing.lines()));
  for (std::size_t u = 0; u < unplaced.size(); ++u) {
    const std::vector<std::uint8_t>& bytes = unplaced[u];
    const bool held = std::any_of(
        linked.sections.begin(), linked.sections.end(), [&](const PlacedSection& section) {
          return section.type == "ROM0" && section.size == bytes.size() &&
                 std::equal(bytes.begin(), bytes.end(), linked.rom.begin() + section.start);
        });
    EXPECT_TRUE(held) << "no ROM0 section holds the " << bytes.size() << " bytes of the run from $"
                      << hex4(unplaced_starts[u]) << "\nin the source:\n"
                      << conversion.source;
  }
}

// An instruction whose bytes begin in ROM0 and end in ROMX: no one section can hold it,
// yet its bytes have addresses. Bank 1 follows bank 0 in the ROM file, so the ROM holds
// the listing's bytes from $3FFD on, in order, whatever sections carry them.
TEST_F(UnplacedCodeTest, AnInstructionAcrossTheEndOfRom0KeepsItsBytes) {
  DebuggerListing listing;
  listing.add_instruction(0x3FFD, {0x00});
  listing.add_instruction(0x3FFE, {0xC3, 0x00, 0x40});
  listing.add_instruction(0x4001, {0x3E, 0x01});
  const Conversion conversion = convert_listing(folder_, listing.text(), {"--dialect", "modern"});
  ASSERT_TRUE(conversion.ok) << conversion.messages;
  const LinkedRom linked = assemble_and_link(rgbds_, folder_.path(), conversion.source);
  ASSERT_TRUE(linked.ok) << linked.messages << "\nin the source:\n" << conversion.source;
  const std::vector<std::uint8_t> expected = {0x00, 0xC3, 0x00, 0x40, 0x3E, 0x01};
  ASSERT_GE(linked.rom.size(), 0x3FFDu + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), linked.rom.begin() + 0x3FFD))
      << "in the source:\n"
      << conversion.source;
}

}  // namespace
}  // namespace talvex::testing
