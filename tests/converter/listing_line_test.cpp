#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "converter/text/listing_line.h"

namespace talvex {
namespace {

// A line with each text placed at its column (from 1), blanks in between.
std::string place(const std::vector<std::pair<std::size_t, std::string>>& texts) {
  std::string line;
  for (const auto& [column, text] : texts) {
    if (line.size() < column - 1) line.resize(column - 1, ' ');
    line.replace(column - 1, text.size(), text);
  }
  return line;
}

struct Fields {
  std::string address;
  std::string opcode;
  std::string mnemonic;
  std::string operands;
  std::string first;
  std::string second;
  std::string comment;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << '|' << f.address << '|' << f.opcode << '|' << f.mnemonic << '|' << f.operands << '|'
             << f.first << '|' << f.second << '|' << f.comment << '|';
}

Fields fields_of(const std::string& line) {
  const ListingLine read(line);
  return {std::string(read.address()),       std::string(read.opcode()),
          std::string(read.mnemonic()),      std::string(read.operands()),
          std::string(read.first_operand()), std::string(read.second_operand()),
          std::string(read.comment())};
}

struct Case {
  const char* what;
  std::string line;
  Fields fields;
};

TEST(ListingLine, TakesEachFieldFromItsColumns) {
  const std::vector<Case> cases = {
      {"high-page load with a comment",
       "     015A F0           ld   a,(FF00+44) ; note",
       {"015A", "F0", "ld  ", "a,[FF00+44]", "a", "[FF00+44]", "; note"}},
      {"empty line", "", {"", "", "", "", "", "", ""}},
      {"line ending inside the operands",
       "     0150 21           ld   hl,C0",
       {"0150", "21", "ld  ", "hl,C0", "hl", "C0", ""}},
      {"blanks inside the operands are dropped",
       place({{6, "0150"}, {11, "21"}, {24, "ld"}, {29, "hl , C 000"}}),
       {"0150", "21", "ld  ", "hl,C000", "hl", "C000", ""}},
      {"operands past column 39 are cut",
       place({{6, "0150"}, {11, "21"}, {24, "ld"}, {29, "hl,C000123456789"}}),
       {"0150", "21", "ld  ", "hl,C0001234", "hl", "C0001234", "6789"}},
      {"comma first", place({{29, ",0153"}}), {"    ", "  ", "    ", ",0153", "", "0153", ""}},
      {"comma last", place({{29, "nz,"}}), {"    ", "  ", "    ", "nz,", "nz", "", ""}},
      {"several commas: the first one splits",
       place({{29, "a,b,c"}}),
       {"    ", "  ", "    ", "a,b,c", "a", "b,c", ""}},
      {"a tab in the operands is kept",
       place({{29, "a,\tb"}}),
       {"    ", "  ", "    ", "a,\tb", "a", "\tb", ""}},
      {"a tab before column 29 is one column",
       "\t    0150 21           ld   hl,C000",
       {"0150", "21", "ld  ", "hl,C000", "hl", "C000", ""}},
      {"parentheses in the comment stay",
       place({{6, "0158"}, {11, "E0"}, {24, "ld"}, {29, "(FF00+40),a"}, {41, "(x) y  z  w"}}),
       {"0158", "E0", "ld  ", "[FF00+40],a", "[FF00+40]", "a", "(x) y  z  "}},
      {"three-letter mnemonic, line going on",
       place({{24, "nop"}, {28, " "}}),
       {"    ", "  ", "nop ", "", "", "", ""}},
      {"three-letter mnemonic, line ending at column 26",
       place({{24, "nop"}}),
       {"    ", "  ", "nop", "", "", "", ""}},
      {"short address field", "     01", {"01", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(fields_of(c.line), c.fields) << c.what;
}

TEST(ListingLine, IgnoresTheColumnsItNeverReads) {
  const std::string plain = place(
      {{6, "0162"}, {11, "20"}, {24, "jr"}, {29, "nz,0158"}, {41, "; back to the loop here"}});
  std::string noisy = plain;
  for (const std::size_t column :
       std::initializer_list<std::size_t>{1, 2, 3, 4, 5, 10, 13, 18, 23, 28, 40, 51, 60}) {
    noisy[column - 1] = '#';
  }
  EXPECT_EQ(fields_of(noisy), fields_of(plain));
  EXPECT_EQ(fields_of(plain).comment, "; back to ");
}

}  // namespace
}  // namespace talvex
