#include "converter/classic/classic_line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/classic/converted_line.h"
#include "converter/listing_conversion.h"
#include "support/line_collector.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// Every rule of the opcode table and a few opcodes outside it, with operand fields
// that the vector path takes and those it leaves to the general one (blanks between
// characters, a comma at either end, fields too short for their rule), with and
// without a comment, cut at every column where a field starts or ends.
Lines every_shape_of_line() {
  const Lines opcodes = {"00", "21", "36", "FE", "C7", "E0", "F0", "EA",
                         "FA", "C3", "20", "CD", "18", "e0", "08", "E9"};
  const Lines mnemonics = {"ld", "jp", "call", "jr"};
  const Lines operands = {"",          "a",           "a,b",         ",a",       "a,",
                          "(FF00+40)", "(FF00+40),a", "a,(FF00+40)", "(C000),a", "a,(C000)",
                          "hl,C000",   "nz,0153",     "0153",        "a, b",     "(FF00+4),a",
                          "a,(C0",     "12345678901", "a,,b",        "sp+05"};
  const Lines comments = {"", " ", "; lcd off", "; longer than the ten columns"};
  const std::vector<std::size_t> cuts = {20, 24, 25, 26, 27, 28, 29, 31,  35,
                                         39, 40, 41, 44, 45, 50, 51, 1000};
  Lines lines;
  std::size_t n = 0;
  for (const std::string& opcode : opcodes) {
    for (const std::string& mnemonic : mnemonics) {
      for (const std::string& operand : operands) {
        for (const std::string& comment : comments) {
          // Every other line stands at a branch target.
          const std::string address = n++ % 2 == 0 ? "0153" : "0200";
          const std::string line =
              testing::listing_line(address, opcode, mnemonic, operand, comment);
          for (const std::size_t cut : cuts) {
            if (cut <= line.size()) lines.push_back(line.substr(0, cut));
          }
        }
      }
    }
  }
  // The targets: an address of four digits, and texts of other shapes, which the set
  // keeps apart.
  lines.push_back(testing::listing_line("0300", "C3", "jp", "0153"));
  lines.push_back(testing::listing_line("0303", "20", "jr", "nz,b"));
  lines.push_back(testing::listing_line("0305", "CD", "call", "0000"));
  return lines;
}

TEST(ClassicLineWriter, EveryShapeOfLineIsWrittenAsThePlainImplementationWritesIt) {
  const Lines listing = every_shape_of_line();
  testing::ReferenceLists expected;
  expected.source = listing;
  testing::reference_run(expected);
  testing::LineCollector out;
  std::size_t read = 0;
  convert_listing(
      [&](auto&& visit) {
        read = 0;
        for (const std::string& line : listing) {
          ++read;
          if (!visit(line)) break;
        }
      },
      SourceForm::kClassic, out);
  ASSERT_GT(listing.size(), 15000U);
  EXPECT_EQ(read, listing.size());
  ASSERT_EQ(out.lines.size(), expected.output.size());
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    ASSERT_EQ(out.lines[i], expected.output[i]) << "output line " << i;
  }
}

// Which operand a branch's opcode names as its target: the first of 18, C3 and CD, the
// second of the conditional ones, and none where that operand is missing. Each branch is
// the only one that names the line at 0153, so a target taken from the wrong operand
// shows as a label line there, or as one missing.
TEST(ClassicLineWriter, ABranchTargetsTheOperandItsOpcodeNames) {
  struct Case {
    const char* opcode;
    const char* mnemonic;
    const char* operands;
    bool labelled;  // whether 0153 gets its label line
  };
  for (const Case& c : {Case{"20", "jr", "0153", false}, Case{"20", "jr", "nz,0153", true},
                        Case{"38", "jr", "0153,c", false}, Case{"CA", "jp", "0153", false},
                        Case{"CA", "jp", "z,0153", true}, Case{"DC", "call", "0153", false},
                        Case{"18", "jr", "0153", true}, Case{"18", "jr", "0153,nz", true},
                        Case{"18", "jr", "nz,0153", false}, Case{"C3", "jp", "0153", true},
                        Case{"CD", "call", "c,0153", false}, Case{"21", "ld", "0153", false}}) {
    const Lines listing = {testing::listing_line("0150", c.opcode, c.mnemonic, c.operands),
                           testing::listing_line("0153", "00", "nop", "")};
    testing::ReferenceLists expected;
    expected.source = listing;
    testing::reference_run(expected);
    testing::LineCollector out;
    convert_listing(
        [&](auto&& visit) {
          for (const std::string& line : listing) visit(line);
        },
        SourceForm::kClassic, out);
    const std::string shown = listing[0];
    EXPECT_EQ(out.lines, expected.output) << shown;
    EXPECT_EQ(out.lines.size() == 3 && out.lines[1] == "L0153:", c.labelled) << shown;
  }
}

TEST(ClassicLineWriter, WritesNoMoreThanItsRoomAndGivesTheBytesOfItsLines) {
  TargetSet targets;
  targets.add("0153");
  // The longest lines it writes: a label, a high-page load with all ten columns of
  // comment, an operand field of eleven columns with "$" added.
  for (const std::string& line :
       {testing::listing_line("0153", "F0", "ld", "a,(FF00+40)", "0123456789abc"),
        testing::listing_line("0153", "FE", "cp", "12345678901"),
        testing::listing_line("0153", "21", "ld", "hl,23456789")}) {
    std::string room(kClassicLineRoom + 16, '#');
    const std::size_t size = write_classic_line(line, targets, room.data());
    EXPECT_EQ(room.substr(kClassicLineRoom), std::string(16, '#')) << line;
    ASSERT_LE(size, kClassicLineRoom);
    EXPECT_EQ(room.substr(0, 8), "L0153:\r\n");
    EXPECT_EQ(room.substr(size - 2, 2), "\r\n") << line;
  }
}

// Lines that no reader gives (they hold a NUL, a CR or an LF) but that a caller may
// pass: the vector path still writes them as ConvertedLine does.
TEST(ClassicLineWriter, AnyByteInTheColumnsIsWrittenAsConvertedLineWritesIt) {
  TargetSet targets;
  targets.add("0153");
  for (const char byte : {'\0', '\r', '\n', '\t', '\x80'}) {
    for (const std::size_t column : {6U, 11U, 24U, 29U, 31U, 39U, 41U}) {
      for (const char* opcode : {"00", "21", "E0", "FA", "C3"}) {
        std::string line = testing::listing_line("0153", opcode, "ld", "a,(FF00+44)", "; x");
        line[column - 1] = byte;
        std::string fast(kClassicLineRoom, '\0');
        fast.resize(write_classic_line(line, targets, fast.data()));
        std::string general(kClassicLineRoom, '\0');
        general.resize(ConvertedLine(line, targets).write_to(general.data()));
        EXPECT_EQ(fast, general) << "byte " << int{byte} << " in column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace talvex
