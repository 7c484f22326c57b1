// Metamorphic relations of the whole path (listing file -> load -> save of the classic
// source):
// each row changes a listing in a way that must not change the source file written
// from it, and checks that on realistic listings and on random junk lines. A control
// row changes a column that is read, to show the comparison can tell a difference.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "converter/text/listing_text.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// The columns (from 1) that no field takes: 1-5, 10, 13-23, 28, 40 and 51 on.
bool is_unread_column(std::size_t column) {
  return column <= 5 || column == 10 || (column >= 13 && column <= 23) || column == 28 ||
         column == 40 || column >= 51;
}

// Any byte that neither ends a line nor the text.
char any_line_byte(std::mt19937& random) {
  for (;;) {
    const auto c = static_cast<char>(random() % 256);
    if (c != '\0' && c != '\r' && c != '\n') return c;
  }
}

std::string joined(const Lines& lines, const std::string& line_end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + line_end;
  return bytes;
}

std::string junk_bytes(std::mt19937& random) {
  std::string bytes(random() % 400, ' ');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  return bytes;
}

// A listing and the one the relation makes of it; both must give the same source.
struct Pair {
  std::string original;
  std::string follow_up;
};

Pair unread_columns_changed(const Lines& lines, std::mt19937& random) {
  Lines changed = lines;
  for (std::string& line : changed) {
    // A line of three characters is compared whole with the end marker, so there the
    // columns 1-3 are read after all.
    if (line.size() == 3) continue;
    for (std::size_t column = 1; column <= line.size(); ++column) {
      if (is_unread_column(column)) line[column - 1] = any_line_byte(random);
    }
  }
  return {joined(lines, "\r\n"), joined(changed, "\r\n")};
}

Pair cr_line_ends(const Lines& lines, std::mt19937&) {
  return {joined(lines, "\r\n"), joined(lines, "\r")};
}

Pair lf_line_ends(const Lines& lines, std::mt19937&) {
  return {joined(lines, "\r\n"), joined(lines, "\n")};
}

Pair lines_after_end(const Lines& lines, std::mt19937& random) {
  const std::string closed = joined(lines, "\r\n") + "end\r\n";
  return {closed, closed + junk_bytes(random) + "\r\n" + junk_bytes(random)};
}

Pair bytes_after_nul(const Lines& lines, std::mt19937& random) {
  const std::string bytes = joined(lines, "\n");
  return {bytes, bytes + '\0' + junk_bytes(random)};
}

// Columns 29-39 are compacted: where their blanks stand does not matter, only the
// order of the other characters, and "(" is read as "[", ")" as "]".
Pair operand_blanks_moved_and_brackets(const Lines& lines, std::mt19937& random) {
  Lines changed = lines;
  for (std::string& line : changed) {
    if (line.size() < 29) continue;
    const std::size_t end = std::min<std::size_t>(line.size(), 39);
    std::string kept;
    for (std::size_t i = 28; i < end; ++i) {
      if (line[i] == ' ') continue;
      kept += line[i] == '(' ? '[' : line[i] == ')' ? ']' : line[i];
    }
    std::vector<bool> blank(end - 28, false);
    std::fill(blank.begin() + static_cast<std::ptrdiff_t>(kept.size()), blank.end(), true);
    std::shuffle(blank.begin(), blank.end(), random);
    std::size_t next = 0;
    for (std::size_t i = 28; i < end; ++i) line[i] = blank[i - 28] ? ' ' : kept[next++];
  }
  return {joined(lines, "\r\n"), joined(changed, "\r\n")};
}

// Control: column 11 holds the opcode, so this must change some outputs.
Pair opcode_column_changed(const Lines& lines, std::mt19937& random) {
  Lines changed = lines;
  for (std::string& line : changed) {
    if (line.size() >= 11) line[10] = any_line_byte(random);
  }
  return {joined(lines, "\r\n"), joined(changed, "\r\n")};
}

struct Relation {
  const char* name;
  Pair (*make)(const Lines&, std::mt19937&);
  bool keeps_output;
};

void PrintTo(const Relation& relation, std::ostream* out) { *out << relation.name; }

const Relation kRelations[] = {
    {"UnreadColumnsChanged", unread_columns_changed, true},
    {"CrLineEnds", cr_line_ends, true},
    {"LfLineEnds", lf_line_ends, true},
    {"LinesAppendedAfterEnd", lines_after_end, true},
    {"BytesAfterNul", bytes_after_nul, true},
    {"OperandBlanksMovedParenthesesAsBrackets", operand_blanks_moved_and_brackets, true},
    {"ControlOpcodeColumnChanged", opcode_column_changed, false},
};

// Realistic listings with the test support's hostile lines among them, without end
// markers, which would hide everything after them.
Lines realistic_lines(std::uint32_t seed) {
  return testing::reference_split(testing::random_listing(seed, 60));
}

Lines printable_junk_lines(std::mt19937& random) {
  Lines lines(1 + random() % 40);
  for (std::string& line : lines) {
    line.resize(random() % 90);
    for (char& c : line) c = static_cast<char>(' ' + random() % 95);
  }
  std::erase(lines, "end");
  return lines;
}

class MetamorphicTest : public ::testing::TestWithParam<Relation> {
 protected:
  // The bytes that Save writes after Open has loaded `listing` from a file.
  std::string converted(const std::string& listing) const {
    const ListingText text(load_listing(folder_.write("in.lst", listing)));
    const std::string out = folder_.file("out.asm");
    save_source(out, text.text(), SourceForm::kClassic, {}, [] {});
    return testing::read_file(out);
  }

  testing::TempFolder folder_;
};

TEST_P(MetamorphicTest, KeepsTheSourceFile) {
  const Relation& relation = GetParam();
  std::mt19937 random(17);
  int differing_outputs = 0;
  int listings = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    for (const Lines& lines : {realistic_lines(seed), printable_junk_lines(random)}) {
      const Pair pair = relation.make(lines, random);
      const std::string original = converted(pair.original);
      const std::string follow_up = converted(pair.follow_up);
      ++listings;
      if (original == follow_up) continue;
      ++differing_outputs;
      if (relation.keeps_output) {
        ADD_FAILURE() << "seed " << seed << ": the output changed\n"
                      << original.substr(0, 2000) << "\n---\n"
                      << follow_up.substr(0, 2000);
        return;
      }
    }
  }
  if (!relation.keeps_output) {
    EXPECT_GT(differing_outputs, listings / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Relations, MetamorphicTest, ::testing::ValuesIn(kRelations),
                         [](const ::testing::TestParamInfo<Relation>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace talvex
