// The Win32 line list as the user moves about in it, by keys, the mouse and the scroll
// bar, in a list of ten million rows: where the selection goes, and that only the rows
// drawn are ever asked for.

#include "line_list_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

namespace talvex {
namespace {

// Ten million rows, each asked for counted.
class CountedLines final : public LineList {
 public:
  [[nodiscard]] std::size_t count() const override { return kRows; }
  [[nodiscard]] std::string line(std::size_t index) const override { return shown_line(index); }
  [[nodiscard]] std::string shown_line(std::size_t index) const override {
    ++asked;
    return "line " + std::to_string(index);
  }

  static constexpr std::size_t kRows = 10'000'000;
  mutable std::size_t asked = 0;
};

class LineListControlTest : public ::testing::Test {
 protected:
  LineListControlTest() {
    ::ShowWindow(parent_, SW_SHOWNORMAL);
    list.place(0, 0, 400, 200);
    list.show(lines);
    settle();
    ::SetFocus(list.handle());
    settle();
    lines.asked = 0;
  }
  ~LineListControlTest() override { ::DestroyWindow(parent_); }

  // Handles what waits and paints what is due, as the message loop would.
  void settle() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::UpdateWindow(list.handle());
  }

  // `key` pressed, with Shift held when `shift`.
  void press(WORD key, bool shift = false) {
    BYTE keys[256]{};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::SendMessageW(list.handle(), WM_KEYDOWN, key, 1);
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    settle();
  }

  // A click on the row `place` rows below the first in view, with Shift when `shift`.
  void click(int place, bool shift = false) {
    RECT client{};
    ::GetClientRect(list.handle(), &client);
    const int row_height = static_cast<int>(client.bottom) / rows_in_view();
    const LPARAM at = MAKELPARAM(10, place * row_height + 1);
    ::SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), at);
    ::SendMessageW(list.handle(), WM_LBUTTONUP, shift ? MK_SHIFT : 0, at);
    settle();
  }

  [[nodiscard]] int rows_in_view() const {
    RECT client{};
    ::GetClientRect(list.handle(), &client);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_PAGE;
    ::GetScrollInfo(list.handle(), SB_VERT, &bar);
    return static_cast<int>(bar.nPage);
  }

  HWND parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  CountedLines lines;
  LineListControl list{parent_, 1};
};

TEST_F(LineListControlTest, KeysMoveTheSelectionAndKeepItInView) {
  const int page = rows_in_view();
  ASSERT_GT(page, 2);
  struct Step {
    WORD key;
    int row;
  };
  const int last = static_cast<int>(CountedLines::kRows) - 1;
  for (const Step step : {Step{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_NEXT, page}, {VK_UP, page - 1},
                          {VK_END, last}, {VK_UP, last - 1}, {VK_PRIOR, last - page},
                          {VK_HOME, 0}, {VK_UP, 0}}) {
    press(step.key);
    EXPECT_EQ(list.selected_row(), step.row) << "key " << step.key;
    EXPECT_LE(list.top_row(), step.row);
    EXPECT_LT(step.row, list.top_row() + page);
  }
  EXPECT_EQ(list.drawn_text(static_cast<std::size_t>(last)), L"line 9999999");
}

TEST_F(LineListControlTest, ChangingTheSelectionAsksOnlyForRowsInView) {
  const int page = rows_in_view();
  for (const WORD key : {WORD{VK_DOWN}, WORD{VK_DOWN}, WORD{VK_NEXT}, WORD{VK_END}, WORD{VK_UP},
                         WORD{VK_HOME}}) {
    lines.asked = 0;
    press(key);
    // A row moved from and one moved to, or a new screenful: never the whole list.
    EXPECT_GT(lines.asked, 0u) << "key " << key << ": nothing drawn";
    EXPECT_LE(lines.asked, static_cast<std::size_t>(2 * (page + 1))) << "key " << key;
  }
  lines.asked = 0;
  ::SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 40));
  settle();
  EXPECT_LE(lines.asked, static_cast<std::size_t>(2 * (page + 1)));
}

TEST_F(LineListControlTest, AClickSelectsTheRowUnderTheMouse) {
  press(VK_NEXT);
  press(VK_NEXT);
  const int top = list.top_row();
  click(2);
  EXPECT_EQ(list.selected_row(), top + 2);
  EXPECT_EQ(list.top_row(), top) << "a row in view: no scrolling";
}

// Shift+arrows and Shift+click select the rows from where the selection was left to
// where they move it; a plain key or click selects one row again.
TEST_F(LineListControlTest, ShiftSelectsARunOfRowsFromWhereTheSelectionWasLeft) {
  const auto selection = [&] { return std::pair{list.selection_first(), list.selection_last()}; };
  press(VK_DOWN);
  press(VK_DOWN);  // row 1
  press(VK_DOWN, true);
  press(VK_DOWN, true);
  EXPECT_EQ(selection(), (std::pair{1, 3})) << "Shift+Down twice";
  EXPECT_EQ(list.selected_row(), 3);
  press(VK_UP, true);
  press(VK_UP, true);
  press(VK_UP, true);
  EXPECT_EQ(selection(), (std::pair{0, 1})) << "back past where it was left";
  click(4, true);
  EXPECT_EQ(selection(), (std::pair{1, 4})) << "Shift+click";
  press(VK_DOWN);
  EXPECT_EQ(selection(), (std::pair{5, 5})) << "a plain key";
  press(VK_END, true);
  EXPECT_EQ(selection(), (std::pair{5, static_cast<int>(CountedLines::kRows) - 1}));
  click(1);
  EXPECT_EQ(selection().first, selection().second) << "a plain click";
}

TEST_F(LineListControlTest, TheScrollBarReachesTheLastRowsOfTenMillion) {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE;
  ::GetScrollInfo(list.handle(), SB_VERT, &bar);
  EXPECT_EQ(bar.nMax, static_cast<int>(CountedLines::kRows) - 1);
  ::SendMessageW(list.handle(), WM_VSCROLL, SB_BOTTOM, 0);
  settle();
  EXPECT_EQ(list.top_row(), static_cast<int>(CountedLines::kRows) - rows_in_view());
  ::SendMessageW(list.handle(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(list.top_row(), static_cast<int>(CountedLines::kRows) - rows_in_view() - 1);
  EXPECT_EQ(list.selected_row(), -1) << "scrolling selects nothing";
}

TEST_F(LineListControlTest, AnotherListingStartsAtTheTopWithNothingSelected) {
  press(VK_END);
  list.lines_changing();
  list.lines_changed(LinesChange::kReplaced);
  EXPECT_EQ(list.selected_row(), -1);
  EXPECT_EQ(list.top_row(), 0);
  press(VK_END);
  list.lines_changing();
  list.lines_changed(LinesChange::kKept);
  EXPECT_EQ(list.selected_row(), static_cast<int>(CountedLines::kRows) - 1) << "kept";
}

}  // namespace
}  // namespace talvex
