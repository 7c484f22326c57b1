// The reserved words that a name from a symbol file may not be, asked of the assembler
// itself: each word the table holds, in capitals and in lower case, as the name of a DEF
// line (which the modern form writes for names that no line carries). As a label line,
// some words would act ("ENDSECTION:" ends the assembly), which a DEF line stops.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "converter/names/symbol_name.h"
#include "rgbds.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

// The numbers of the lines that rgbasm's messages blame ("    at g.asm(12)").
std::set<std::size_t> blamed_lines(const std::string& messages) {
  std::set<std::size_t> lines;
  for (std::size_t at = messages.find(".asm("); at != std::string::npos;
       at = messages.find(".asm(", at + 1)) {
    lines.insert(std::stoul(messages.substr(at + 5)));
  }
  return lines;
}

std::string lower(std::string_view word) {
  std::string text(word);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One file, one run of rgbasm: each word in both cases, and after them a name that it
// takes, so that each error stands at the line of its word.
TEST(ReservedWords, RgbasmRefusesEveryWordTheTableHoldsAsAName) {
  testing::Rgbds rgbds;
  TALVEX_NEED_RGBDS(rgbds, "1.0");
  std::string source = "SECTION \"names\", ROM0\n";
  std::size_t line = 1;
  struct Asked {
    std::string_view word;
    std::size_t capitals_line;
  };
  std::vector<Asked> asked;
  for (const std::string_view word : reserved_words()) {
    EXPECT_FALSE(is_symbol_name(word)) << word;
    asked.push_back({word, line + 1});
    for (const std::string& name : {std::string(word), lower(word), "Taken" + std::to_string(line)}) {
      source += "DEF " + name + " EQU 1\n";
    }
    line += 3;
  }
  ASSERT_GT(asked.size(), 100U);
  const testing::TempFolder folder;
  const testing::LinkedRom result = testing::assemble_and_link(rgbds, folder.path(), source, {"-X", "0"});
  const std::set<std::size_t> blamed = blamed_lines(result.messages);
  for (const Asked& a : asked) {
    EXPECT_TRUE(blamed.contains(a.capitals_line)) << a.word << " is taken as a name";
    EXPECT_TRUE(blamed.contains(a.capitals_line + 1)) << lower(a.word) << " is taken as a name";
    EXPECT_FALSE(blamed.contains(a.capitals_line + 2)) << "the name after " << a.word;
  }
  EXPECT_EQ(blamed.size(), 2 * asked.size()) << result.messages;
}

}  // namespace
}  // namespace talvex
