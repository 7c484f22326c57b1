#include "converter/classic/target_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace talvex {
namespace {

TEST(TargetSet, AnswersAsAnExactComparisonOfTexts) {
  const std::vector<std::string> added = {"0153", "4000", "",        "c000",
                                          "C00",  "[hl]", "1234567", "0123456789a"};
  TargetSet set;
  for (const std::string& key : added) set.add(key);
  for (const std::string key : {"0153", "4000", "", "c000", "C000", "C00", "C00 ", "[hl]",
                                "1234567", "12345678", "0123456789a", "0153 ", "015"}) {
    const bool expected = std::find(added.begin(), added.end(), key) != added.end();
    EXPECT_EQ(set.contains(key), expected) << '|' << key << '|';
  }
}

TEST(TargetSet, AgreesWithAPlainListOnRandomKeys) {
  std::mt19937 random(7);
  const std::string alphabet = "0123AaF$[] \xC0";
  auto random_key = [&] {
    std::string key(random() % 6, ' ');
    for (char& c : key) c = alphabet[random() % alphabet.size()];
    return key;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> added;
    TargetSet set;
    for (std::size_t i = random() % 300; i > 0; --i) {
      added.push_back(random_key());
      set.add(added.back());
    }
    for (int probe = 0; probe < 300; ++probe) {
      const std::string key =
          probe % 2 != 0 || added.empty() ? random_key() : added[random() % added.size()];
      ASSERT_EQ(set.contains(key), std::find(added.begin(), added.end(), key) != added.end())
          << '|' << key << '|';
    }
  }
}

}  // namespace
}  // namespace talvex
