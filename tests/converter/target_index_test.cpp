#include "converter/target_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/line_lists.h"

namespace talvex {
namespace {

using testing::list_of;

// What a scan of the target list from its first entry answers.
bool scan(const std::vector<std::string>& targets, const std::string& key) {
  for (const std::string& entry : targets) {
    if (entry == "end") return false;
    if (entry == key) return true;
  }
  return false;
}

TEST(TargetIndex, AnswersAsAScanFromTheFirstEntry) {
  const std::vector<std::string> targets = {"0153", "0153", "4000", "", "c000", "C00",
                                            "[hl]", "1234567", "12345678", "0123456789a",
                                            "end", "0200", "end", "0300"};
  const LineList list = list_of(targets);
  const TargetIndex index(list);
  for (const std::string key : {"0153", "4000", "", "c000", "C000", "C00", "C00 ", "[hl]",
                                "1234567", "12345678", "0123456789a", "0123456789", "0200",
                                "0300", "end", "015"}) {
    EXPECT_EQ(index.contains(key), scan(targets, key)) << '|' << key << '|';
  }
}

TEST(TargetIndex, AgreesWithAScanOnRandomKeys) {
  std::mt19937 random(7);
  const std::string alphabet = "0123AaF$[] \xC0";
  auto random_key = [&] {
    std::string key(random() % 10, ' ');
    for (char& c : key) c = alphabet[random() % alphabet.size()];
    return key;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> targets;
    const std::size_t count = random() % 300;
    for (std::size_t i = 0; i < count; ++i) targets.push_back(random() % 50 ? random_key() : "end");
    targets.emplace_back("end");
    const LineList list = list_of(targets);
    const TargetIndex index(list);
    for (int probe = 0; probe < 300; ++probe) {
      const std::string key = probe % 2 ? random_key() : targets[random() % targets.size()];
      ASSERT_EQ(index.contains(key), scan(targets, key)) << '|' << key << '|';
    }
  }
}

}  // namespace
}  // namespace talvex
