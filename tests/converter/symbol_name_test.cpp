#include "converter/names/symbol_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace talvex {
namespace {

struct NameCase {
  std::string_view name;
  bool taken;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class SymbolNameTest : public testing::TestWithParam<NameCase> {};

// What RGBDS 1.0 takes as a label line and as an operand; each verdict below was
// checked against its assembler, but for two names it takes that are refused on purpose:
// "#ld" is a raw name, and as "#Start" and "Start" are one symbol, two names in a file
// could define it twice; and
// "__RGBDS_RC__" is defined by the assembler's release candidates.
TEST_P(SymbolNameTest, TakesWhatTheAssemblerTakesAsALabel) {
  EXPECT_EQ(is_symbol_name(GetParam().name), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Taken, SymbolNameTest,
    testing::Values(NameCase{"Start", true}, NameCase{"_start", true}, NameCase{"_", true},
                    NameCase{"a1", true}, NameCase{"a#b", true}, NameCase{"a$b", true},
                    NameCase{"a@b", true}, NameCase{"Start.loop", true}, NameCase{"Start.1", true},
                    NameCase{"Start.@", true}, NameCase{"Start.ld", true}, NameCase{"Ld2", true},
                    NameCase{"LDHx", true}, NameCase{"STATIC_ASSERTS", true}, NameCase{"_rs", true},
                    NameCase{"__FILE__", true}, NameCase{"Start._RS", true}));

INSTANTIATE_TEST_SUITE_P(BadCharacters, SymbolNameTest,
                         testing::Values(NameCase{"", false}, NameCase{"1st", false},
                                         NameCase{"#ld", false}, NameCase{"@", false},
                                         NameCase{"$C000", false}, NameCase{"a-b", false},
                                         NameCase{"a:b", false}, NameCase{"a;b", false},
                                         NameCase{"caf\xC3\xA9", false}, NameCase{"a\tb", false}));

INSTANTIATE_TEST_SUITE_P(Dots, SymbolNameTest,
                         testing::Values(NameCase{".loop", false}, NameCase{"Start.", false},
                                         NameCase{"Start.loop.again", false},
                                         NameCase{"Start..loop", false},
                                         NameCase{"Start.lo-op", false}, NameCase{"ld.loop", false},
                                         NameCase{"LD.loop", false}));

INSTANTIATE_TEST_SUITE_P(
    ReservedWords, SymbolNameTest,
    testing::Values(NameCase{"ld", false}, NameCase{"LD", false}, NameCase{"Ld", false},
                    NameCase{"adc", false}, NameCase{"xor", false}, NameCase{"a", false},
                    NameCase{"A", false}, NameCase{"z", false}, NameCase{"hl", false},
                    NameCase{"hli", false}, NameCase{"af", false}, NameCase{"sp", false},
                    NameCase{"nz", false}, NameCase{"def", false}, NameCase{"Bank", false},
                    NameCase{"section", false}, NameCase{"static_assert", false},
                    NameCase{"wram0", false}, NameCase{"atan2", false}, NameCase{"endl", false},
                    NameCase{"opt", false}, NameCase{"rb", false}));

INSTANTIATE_TEST_SUITE_P(
    PredeclaredSymbols, SymbolNameTest,
    testing::Values(NameCase{"_RS", false}, NameCase{"_NARG", false}, NameCase{"__SCOPE__", false},
                    NameCase{"__RGBDS_VERSION__", false}, NameCase{"__RGBDS_RC__", false},
                    NameCase{"__UTC_YEAR__", false}, NameCase{"__ISO_8601_UTC__", false},
                    NameCase{"__TIME__", false}));

}  // namespace
}  // namespace talvex
