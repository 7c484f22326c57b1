// Every instruction form and the stray spellings of real listings, converted to the
// modern form and assembled alone by RGBDS 1.0: each listed byte must come back at its
// address.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "instruction_set_listing.h"
#include "modern_assembly.h"

namespace talvex::testing {
namespace {

class InstructionFormsTest : public ModernAssemblyTest {};

TEST_F(InstructionFormsTest, EveryOpcodeAndEveryCbFormGivesItsBytes) {
  const DebuggerListing listing = instruction_set_listing();
  ASSERT_EQ(listing.lines().size(), 512u);
  const ModernAssembly assembly = assemble_modern(listing);
  ASSERT_TRUE(assembly.linked.ok);
  // The illegal first bytes are data, not instructions that some assembler might take.
  for (const unsigned illegal :
       {0xD3u, 0xDBu, 0xDDu, 0xE3u, 0xE4u, 0xEBu, 0xECu, 0xEDu, 0xF4u, 0xFCu, 0xFDu}) {
    EXPECT_NE(assembly.conversion.source.find("db   $" + hex2(illegal)), std::string::npos)
        << hex2(illegal);
  }
}

// The text that real listings hold beside the bytes, line by line. The bytes are what
// the processor runs, so each case's bytes must come back whatever the text says.
struct StrayCase {
  const char* name;
  std::function<void(DebuggerListing&)> lines;
  const char* line_end = "\r\n";
};

void PrintTo(const StrayCase& c, std::ostream* out) { *out << c.name; }

// The line the debugger would print, with its byte columns in lower case.
std::string with_lower_case_bytes(std::string line) {
  for (std::size_t i = 10; i < 18 && i < line.size(); ++i) {
    line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
  }
  return line;
}

// A line in the columns with any mnemonic and operands over `bytes`.
void spelled(DebuggerListing& listing, std::uint16_t address, std::vector<std::uint8_t> bytes,
             std::string_view mnemonic, std::string_view operands) {
  listing.add(address, bytes, mnemonic, operands);
}

const StrayCase kStrayCases[] = {
    {"TextThatDiffersFromTheBytes",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0x3E, 0x10}, "ld", "b,99");
       spelled(l, 0x0152, {0xCD, 0x5C, 0x01}, "call", "0200");
       spelled(l, 0x0155, {0xEA, 0x00, 0xC1}, "ld", "(C000),a");
       spelled(l, 0x0158, {0x20, 0xF6}, "jr", "z,0160");
       spelled(l, 0x015A, {0xAF}, "nop", "");
       spelled(l, 0x015B, {0xC9}, "", "");
       spelled(l, 0x015C, {0xFE, 0x90}, "cp", "A0");
     }},
    {"CapitalMnemonicsAndOperands",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0xCD, 0x5A, 0x01}, "CALL", "015A");
       spelled(l, 0x0153, {0xF0, 0x44}, "LD", "A,(FF00+44)");
       spelled(l, 0x0155, {0x21, 0x00, 0x98}, "LD", "HL,9800");
       spelled(l, 0x0158, {0x18, 0xF6}, "JR", "0150");
       spelled(l, 0x015A, {0xCB, 0x7F}, "BIT", "7,A");
       spelled(l, 0x015C, {0xC9}, "RET", "");
     }},
    {"LowerCaseHexBytes",
     [](DebuggerListing& l) {
       for (const auto& [address, bytes] :
            std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>{
                {0x0150, {0x3E, 0x1A}},
                {0x0152, {0xE0, 0x4F}},
                {0x0154, {0xC3, 0x50, 0x01}},
                {0x0157, {0xFA, 0xBC, 0xDE}},
                {0x015A, {0xCB, 0xFE}}}) {
         DebuggerListing one;
         one.add_instruction(address, bytes);
         l.add_raw(address, bytes, with_lower_case_bytes(one.lines().front().text));
       }
     }},
    {"InstructionsCutShort",
     [](DebuggerListing& l) {
       // A dump that ends inside an instruction shows the bytes it has.
       spelled(l, 0x0150, {0xAF}, "xor", "a");
       spelled(l, 0x0151, {0xC3, 0x50}, "jp", "??50");
       spelled(l, 0x0153, {0xCB}, "db", "CB");
       spelled(l, 0x0154, {0x20}, "db", "20");
     }},
    {"StopAndHaltOfTheWrongLength",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0x10}, "stop", "");
       spelled(l, 0x0151, {0x76, 0x00}, "halt", "");
       spelled(l, 0x0153, {0x10, 0x00, 0x00}, "stop", "");
       spelled(l, 0x0156, {0x18, 0xF8}, "jr", "0150");
       spelled(l, 0x0158, {0x3E, 0x01}, "ld", "a,01");
     }},
    {"AddressAndBytesWithoutMnemonic",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0x3E, 0x10}, "", "");
       spelled(l, 0x0152, {0xAF}, "", "");
       spelled(l, 0x0153, {0xC3, 0x50, 0x01}, "", "");
     }},
    {"HeadersSeparatorsAndAddressOnlyLines",
     [](DebuggerListing& l) {
       l.add_text("Disassembly of ROM0, 0150-015A");
       l.add_text("Addr Bytes        Instruction");
       l.add_text("---- ------------ -----------------------------");
       l.add_text("");
       l.add_text("     0150");
       spelled(l, 0x0150, {0x3D}, "dec", "a");
       l.add_text("     ==========================");
       spelled(l, 0x0151, {0x20, 0xFD}, "jr", "nz,0150");
       l.add_text("     0153 ; loop done");
       spelled(l, 0x0153, {0xC9}, "ret", "");
       l.add_text("\tend of listing");
     }},
    {"ByteOrderMarkBeforeTheFirstLine",
     [](DebuggerListing& l) {
       DebuggerListing one;
       one.add_instruction(0x0150, {0x31, 0xFE, 0xFF});
       l.add_raw(0x0150, {0x31, 0xFE, 0xFF}, "\xEF\xBB\xBF" + one.lines().front().text);
       spelled(l, 0x0153, {0xAF}, "xor", "a");
     }},
    {"OtherSpellingsOfTheSameInstruction",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0xE0, 0x40}, "ldh", "(40),a");
       spelled(l, 0x0152, {0xE0, 0x41}, "ld", "(FF41),a");
       spelled(l, 0x0154, {0xE0, 0x42}, "ld", "(FF00+42), a");
       spelled(l, 0x0156, {0xFE, 0x90}, "cp", "a,90");
       spelled(l, 0x0158, {0xC6, 0x05}, "add", "05");
       spelled(l, 0x015A, {0xFF}, "rst", "38h");
       spelled(l, 0x015B, {0xF8, 0x05}, "ldhl", "sp,05");
       spelled(l, 0x015D, {0xD3, 0xDB, 0xDD}, "db", "D3,DB,DD");
       spelled(l, 0x0160, {0xE2}, "ld", "(c),a");
       spelled(l, 0x0161, {0xE9}, "jp", "hl");
       spelled(l, 0x0162, {0xE8, 0xF0}, "add", "sp,-10");
     }},
    {"LinesEndingInLineFeedsAlone",
     [](DebuggerListing& l) {
       spelled(l, 0x0150, {0x21, 0x00, 0xC0}, "ld", "hl,C000");
       spelled(l, 0x0153, {0x22}, "ldi", "(hl),a");
       spelled(l, 0x0154, {0x18, 0xFD}, "jr", "0153");
     },
     "\n"},
};

class StraySpellingTest : public ModernAssemblyTest,
                          public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StraySpellingTest, GivesTheListedBytesAtTheirAddresses) {
  DebuggerListing listing;
  GetParam().lines(listing);
  ASSERT_GT(listed_bytes(listing.lines()), 0u);
  const ModernAssembly assembly = assemble_modern(listing, {}, GetParam().line_end);
  ASSERT_TRUE(assembly.linked.ok);
}

INSTANTIATE_TEST_SUITE_P(Listings, StraySpellingTest, ::testing::ValuesIn(kStrayCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Names from a symbol file stand for addresses in labels, branches and memory operands;
// the bytes must not change: ldh stays ldh with a name, a dotted name in RAM, declared
// there, names its operand too, and code in HRAM is reached by its name.
TEST_F(InstructionFormsTest, NamesFromASymbolFileKeepTheBytes) {
  DebuggerListing listing;
  listing.add_instruction(0x0150, {0xF0, 0x91});
  listing.add_instruction(0x0152, {0x3C});
  listing.add_instruction(0x0153, {0xE0, 0x91});
  listing.add_instruction(0x0155, {0xFA, 0x00, 0xC1});
  listing.add_instruction(0x0158, {0xEA, 0x01, 0xC1});
  listing.add_instruction(0x015B, {0x08, 0x00, 0xC0});
  listing.add_instruction(0x015E, {0xCD, 0x68, 0x01});
  listing.add_instruction(0x0161, {0x20, 0xED});
  listing.add_instruction(0x0163, {0xC3, 0x00, 0x40});
  listing.add_instruction(0x0166, {0x18, 0xFE});
  listing.add_instruction(0x0168, {0xCD, 0x80, 0xFF});
  listing.add_instruction(0x016B, {0xC9});
  listing.add_instruction(0x4000, {0xC9});
  listing.add_instruction(0xFF80, {0x3E, 0xC0});
  listing.add_instruction(0xFF82, {0xE0, 0x46});
  listing.add_instruction(0xFF84, {0xC9});
  const std::string symbols = folder_.write("g.sym",
                                            "; names\n"
                                            "00:0150 Main\n"
                                            "00:0166 Main.wait\n"
                                            "00:0168 Init\n"
                                            "01:4000 FarFunc\n"
                                            "00:c000 wStack\n"
                                            "00:C100 wScore\n"
                                            "00:C101 wScore.hi\n"
                                            "00:FF91 hCounter\n"
                                            "00:FF80 hDMA\n");
  const ModernAssembly assembly = assemble_modern(listing, {"--symbols", symbols});
  ASSERT_TRUE(assembly.linked.ok);
  const std::string& source = assembly.conversion.source;
  for (const char* named :
       {"ldh  a,[hCounter]", "ld   a,[wScore]", "ld   [wScore.hi],a", "ld   [wStack],sp",
        "call Init", "jr   nz,Main", "jp   FarFunc", "jp   FarFunc\r\n.wait:\r\n jr   .wait\r\n", "call hDMA"}) {
    EXPECT_NE(source.find(named), std::string::npos) << named << " in:\n" << source;
  }
}

// A symbol file may hold names of the shape of the labels that the source makes from
// addresses. Given to another address, such a name would be defined twice; it is left
// out, counted, and the source still assembles to the listing's bytes.
TEST_F(InstructionFormsTest, NamesShapedLikeMadeLabelsAreLeftOutWhereTheyWouldClash) {
  DebuggerListing listing;
  listing.add_instruction(0x0150, {0xC3, 0x00, 0x02});
  listing.add_instruction(0x0200, {0xC3, 0x50, 0x01});
  listing.add_instruction(0x0203, {0xCD, 0x00, 0x40});
  listing.add_instruction(0x0206, {0x18, 0xFE});
  const std::string symbols = folder_.write("g.sym",
                                            "00:0200 L0150\n"
                                            "00:0150 L0150\n"
                                            "01:4000 L4000_1\n"
                                            "00:0206 L0206\n");
  const ModernAssembly assembly = assemble_modern(listing, {"--symbols", symbols});
  ASSERT_TRUE(assembly.linked.ok);
  const std::string& source = assembly.conversion.source;
  for (const char* line : {"L0150:\r\n jp   L0200", "L0200:\r\n jp   L0150", "call L4000",
                           "L0206:\r\n jr   L0206", "DEF L4000 EQU $4000"}) {
    EXPECT_NE(source.find(line), std::string::npos) << line << " in:\n" << source;
  }
  EXPECT_NE(assembly.conversion.messages.find("Left out 2 names"), std::string::npos)
      << assembly.conversion.messages;
}

}  // namespace
}  // namespace talvex::testing
