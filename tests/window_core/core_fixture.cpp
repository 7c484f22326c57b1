#include "core_fixture.h"

namespace talvex::testing {

void WindowCoreTest::TearDown() {
  EXPECT_EQ(front_end_.shown_while_busy, 0) << "a dialog or box came up under the busy cursor";
  EXPECT_FALSE(front_end_.busy) << "the busy cursor outlived the command";
  EXPECT_EQ(front_end_.busy_nested, 0);
  for (const ScriptedFrontEnd::Display* display :
       {&front_end_.listing_display, &front_end_.output_display}) {
    EXPECT_FALSE(display->changing) << "a change of a list never ended";
    EXPECT_EQ(display->unpaired, 0);
    EXPECT_EQ(display->changed_while_not_busy, 0) << "a list changed without the busy cursor";
  }
}

void WindowCoreTest::open(const std::string& name) {
  front_end_.open_answers.emplace_back(name);
  core_.open();
}

void WindowCoreTest::open_cancelled() {
  front_end_.open_answers.emplace_back(std::nullopt);
  core_.open();
}

void WindowCoreTest::save(const std::string& name, std::size_t type) {
  front_end_.save_answers.emplace_back(SaveAnswer{name, type});
  core_.save();
}

Lines WindowCoreTest::source_lines(std::string_view source) {
  Lines lines;
  while (!source.empty()) {
    const std::size_t end = source.find("\r\n");
    lines.emplace_back(source.substr(0, end));
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 2);
  }
  return lines;
}

Lines WindowCoreTest::lines_of(const LineList& list) {
  Lines lines;
  for (std::size_t i = 0; i < list.count(); ++i) lines.push_back(list.line(i));
  return lines;
}

}  // namespace talvex::testing
