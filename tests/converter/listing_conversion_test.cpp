#include "converter/listing_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/text/line_cut.h"
#include "support/line_collector.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

using testing::LineCollector;

// The source lines of a listing's lines, and how often each pass read a line.
Lines convert(const Lines& listing, SourceForm form = SourceForm::kClassic,
              std::vector<std::size_t>* lines_read = nullptr, const NamingOptions& naming = {}) {
  LineCollector out;
  convert_listing(
      [&](auto&& visit) {
        std::size_t read = 0;
        for (const std::string& line : listing) {
          ++read;
          if (!visit(line)) break;
        }
        if (lines_read != nullptr) lines_read->push_back(read);
      },
      form, out, naming);
  return out.lines;
}

const Lines kWorkedExample = {
    "     0150 C3 53 01     jp   0153",    "     0153 AF           xor  a",
    "     0154 20 FD        jr   nz,0153", "     0156 CD 00 40     call 4000",
    "     0159 D9           reti",
};

TEST(ListingConversion, ConvertsTheWorkedExample) {
  EXPECT_EQ(convert(kWorkedExample),
            (Lines{" jp   L0153", "L0153:", " xor  a", " jr   nz,L0153", " call L4000", " reti"}));
}

TEST(ListingConversion, ConvertsTheOperandRulesExample) {
  const Lines listing = {
      "     0150 21           ld   hl,C000",
      "     0153 36           ld   (hl),FF",
      "     0155 FE           cp   90",
      "     0157 C7           rst  00",
      "     0158 E0           ld   (FF00+40),a ; note",
      "     015A F0           ld   a,(FF00+44)",
      "     015C EA           ld   (C000),a",
      "     015F FA           ld   a,(C000)",
      "     0162 20           jr   nz,0158",
      "     0164 CD           call 0200",
      "     0167 7E           ld   a,(hl)",
      "     0168 00           nop",
      "     0169 E8           add  sp,05",
  };
  EXPECT_EQ(convert(listing), (Lines{" ld   hl,$C000", " ld   [hl],$FF", " cp   $90", " rst  $00",
                                     "L0158:", " ldio [$40],a    ; note", " ldio a,[$44]",
                                     " ld   [$C000],a", " ld   a,[$C000]", " jr   nz,L0158",
                                     " call L0200", " ld   a,[hl]", " nop", " add  sp,05"}));
}

TEST(ListingConversion, BothPassesStopAtTheFirstEndMarker) {
  // "END" and " end" are ordinary lines; both are too short for an address.
  std::vector<std::size_t> lines_read;
  EXPECT_EQ(convert({"END", " end", "end", "     0150 C3           jp   0150"},
                    SourceForm::kClassic, &lines_read),
            (Lines{"", ""}));
  EXPECT_EQ(lines_read, (std::vector<std::size_t>{3, 3}));
  EXPECT_EQ(convert({}), Lines{});
}

TEST(ListingConversion, ATargetEndHidesTheTargetsCollectedAfterIt) {
  EXPECT_EQ(convert({testing::listing_line("0150", "C3", "jp", "0153"),
                     testing::listing_line("0151", "C3", "jp", "end"),
                     testing::listing_line("0152", "C3", "jp", "0154"),
                     testing::listing_line("0153", "00", "nop", ""),
                     testing::listing_line("0154", "00", "nop", "")}),
            (Lines{" jp   L0153", " jp   end", " jp   0154", "L0153:", " nop", " nop"}));
}

// A listing that a program still writes may give the second pass other lines than the
// first: a run, a copy or a line the first pass did not see, or fewer lines. The modern
// form, which reads the first pass's facts of each run, fails then; the classic form
// reads none, and its lines stay as the rules make them.
TEST(ListingConversion, TheModernFormFailsWhereTheSecondPassMeetsAnotherListing) {
  struct ChangeCase {
    const char* what;
    Lines first;
    Lines second;
  };
  const std::string nop_0150 = "     0150 00           nop";
  const std::string nop_0151 = "     0151 00           nop";
  // A trace of one address, longer on the second pass: each repeat is a run the first
  // pass did not see.
  const Lines trace(1000, "     4000 00           nop");
  const std::vector<ChangeCase> cases = {
      {"a run more", {nop_0150}, {nop_0150, nop_0150}},
      {"many runs more", {trace.front()}, trace},
      {"a run that starts elsewhere", {nop_0150}, {"     0160 00           nop"}},
      {"a copy more", {nop_0150, nop_0151}, {nop_0150, nop_0150}},
      {"a line more in the run", {nop_0150}, {nop_0150, nop_0151}},
      {"a comment line more", {nop_0150}, {nop_0150, "; written later"}},
      {"a run fewer", {nop_0150, "     0160 00           nop"}, {nop_0150}},
      {"no lines", {nop_0150}, {}},
  };
  for (const ChangeCase& c : cases) {
    std::size_t passes = 0;
    const auto read_lines = [&c, &passes](auto&& visit) {
      for (const std::string& line : passes++ == 0 ? c.first : c.second) {
        if (!visit(line)) break;
      }
    };
    LineCollector out;
    try {
      convert_listing(read_lines, SourceForm::kModern, out);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), std::string(kListingChangedMessage)) << c.what;
    }
  }
}

TEST(ListingConversion, AgreesWithThePlainImplementationOnRandomListings) {
  for (const SourceForm form : {SourceForm::kClassic, SourceForm::kModern}) {
    const bool modern = form == SourceForm::kModern;
    for (const testing::EndMarkers markers :
         {testing::EndMarkers::kNone, testing::EndMarkers::kSome}) {
      const bool whole = markers == testing::EndMarkers::kNone;
      for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Lines listing = testing::reference_split(testing::random_listing(seed, 200, markers));
        testing::ReferenceLists expected;
        expected.source = listing;
        testing::reference_run(expected, modern);
        std::vector<std::size_t> lines_read;
        const Lines output = convert(listing, form, &lines_read);
        ASSERT_EQ(output, expected.output) << "seed " << seed << " modern " << modern;
        if (whole) {
          // Without end markers both passes read all 200 lines and more (a LF CR ends
          // two lines).
          ASSERT_GE(listing.size(), 200U) << "seed " << seed;
          ASSERT_EQ(lines_read, (std::vector<std::size_t>{listing.size(), listing.size()}))
              << "seed " << seed;
        }
      }
    }
  }
}

// An output that takes lines one at a time only, never written in place.
struct LineByLine {
  Lines lines;
  void write_line(std::string_view line) { lines.emplace_back(line); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    lines.push_back(std::string(first).append(second).append(third));
  }
};

// The lines written in place, label lines and converted lines together, reach an output
// without write_in_place one by one: the same lines, none joined or split.
TEST(ListingConversion, AnOutputThatTakesOnlyWholeLinesGetsTheSameLines) {
  for (const SourceForm form : {SourceForm::kClassic, SourceForm::kModern}) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      const Lines listing =
          testing::reference_split(testing::random_listing(seed, 200, testing::EndMarkers::kNone));
      LineByLine out;
      convert_listing(
          [&listing](auto&& visit) {
            for (const std::string& line : listing) {
              if (!visit(line)) break;
            }
          },
          form, out);
      ASSERT_EQ(out.lines, convert(listing, form)) << "seed " << seed;
    }
  }
}

// Names of the kind a symbol file gives, at addresses where the byte listings have
// lines, branch targets and memory operands: plain and dotted, in ROM0, ROMX, RAM, HRAM
// and the I/O page.
// Offered in this order; a few are refused or replaced, so that the plain implementation's
// own choice of names is compared too.
const std::vector<std::pair<unsigned, std::string>> kSampleNames = {
    {0x0150, "Start"},      {0x0152, "Start.loop"}, {0x3FFA, "Rom0End"},
    {0x3FFC, "L3FFC"},      {0x3FFC, "Rom0Late"},   {0x4000, "BankCode"},
    {0x4001, "BankCode.x"}, {0x4001, "BankNext"},   {0xC000, "wBuffer"},
    {0xC100, "wBuffer"},    {0xC101, "L0150"},      {0xD001, "wSecond.x"},
    {0xFF40, "rLCDC"},      {0xFF80, "hRun"},       {0xFFFD, "hTop"}};

AddressNames sample_names() {
  AddressNames names;
  for (const auto& [address, name] : kSampleNames) {
    names.add(static_cast<std::uint16_t>(address), name);
  }
  return names;
}

struct NamingCase {
  const char* name;
  bool with_names;
  unsigned bank;
};

class ModernByteListing : public ::testing::TestWithParam<NamingCase> {};

// Whole runs of the generated listings reach each shape of output; the comparison
// would otherwise prove little.
TEST_P(ModernByteListing, AgreesWithThePlainImplementationAndReachesEveryKindOfSection) {
  const AddressNames names = sample_names();
  const NamingCase& c = GetParam();
  // The plain implementation writes the listed form; these listings may hold $0100.
  NamingOptions naming{c.with_names ? &names : nullptr, c.bank};
  naming.code = CodeMode::kListed;
  testing::ReferenceNaming reference_naming;
  if (c.with_names) reference_naming.names = kSampleNames;
  reference_naming.bank = c.bank;
  std::string all;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const Lines listing = testing::reference_split(testing::random_byte_listing(seed, 300));
    testing::ReferenceLists expected;
    expected.source = listing;
    testing::reference_run(expected, true, reference_naming);
    const Lines converted = convert(listing, SourceForm::kModern, nullptr, naming);
    ASSERT_EQ(converted, expected.output) << "seed " << seed;
    for (const std::string& line : converted) all += line + "\n";
  }
  const std::string bank_2 = ", BANK[" + std::to_string(c.bank + 1) + "]";
  for (const std::string& shape :
       std::vector<std::string>{"ROM0[$", "_1\", ROMX[$4000]" + bank_2, "LOAD \"ram_", "HRAM[$",
                                "ENDL", "SECTION \"bytes_", " db   $", "DEF L"}) {
    EXPECT_NE(all.find(shape), std::string::npos) << shape;
  }
  if (c.with_names) {
    for (const std::string name :
         {"\nStart:", "jp   BankCode", "[wBuffer]", "[rLCDC]", "DEF hTop"}) {
      EXPECT_NE(all.find(name), std::string::npos) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Naming, ModernByteListing,
                         ::testing::Values(NamingCase{"NoNames", false, 1},
                                           NamingCase{"NamesInBank1", true, 1},
                                           NamingCase{"NamesInBank7", true, 7}),
                         [](const ::testing::TestParamInfo<NamingCase>& naming) {
                           return naming.param.name;
                         });

}  // namespace
}  // namespace talvex
