#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "window_core/line_list.h"

namespace talvex {

// A shown line list: a control of its own that draws the rows in view and nothing
// else, like a list box: a click or a key selects a row, Shift with it a run of rows
// from the row selected before, and Ctrl+C copies the rows selected, whole. It holds no lines and keeps nothing per
// row: a row is asked of the list only when it is drawn, and choosing another row
// redraws the two rows concerned, so a listing of ten million lines costs no more to
// show, or to move about in, than the rows on screen. (The system's list view visits
// every row as it deselects one: seconds per key at ten million lines.)
class LineListControl : public LineListDisplay {
 public:
  // The class name of the control's window.
  static constexpr wchar_t kClassName[] = L"TalvexLineList";

  // A list that is a child of `parent` with the control id `id`, showing no rows until
  // it is given its lines.
  LineListControl(HWND parent, int id);
  LineListControl(const LineListControl&) = delete;
  LineListControl& operator=(const LineListControl&) = delete;
  ~LineListControl() override;

  // The lines to show, which must outlive the control.
  void show(const LineList& lines);

  [[nodiscard]] HWND handle() const noexcept { return handle_; }

  void lines_changing() override;
  void lines_changed(LinesChange change) override;

  [[nodiscard]] std::size_t row_count() const noexcept { return rows_; }
  // The selected row (the end of a run that moves), or -1.
  [[nodiscard]] int selected_row() const noexcept { return selected_; }
  // The other end of the run selected: the selected row unless Shift made a run.
  [[nodiscard]] int anchor_row() const noexcept { return anchor_; }
  // The first and the last row selected, -1 for none.
  [[nodiscard]] int selection_first() const noexcept { return std::min(anchor_, selected_); }
  [[nodiscard]] int selection_last() const noexcept { return std::max(anchor_, selected_); }
  // Selects `row` (-1: none) and scrolls it into view; with `extend`, the run from the
  // anchor to it.
  void select_row(int row, bool extend = false);
  // The first row in view.
  [[nodiscard]] int top_row() const noexcept { return top_; }

  // The text the list draws for `row`: its first `most` characters at most.
  [[nodiscard]] std::wstring drawn_text(std::size_t row, std::size_t most = kDrawnCharacters) const;

  // Places the list at `left`, `top` in its parent's client area with that size.
  void place(int left, int top, int width, int height);
  // The font of the rows, made for `dpi` pixels per inch, to which the margins are scaled.
  void set_font(HFONT font, unsigned dpi);

  // The most characters of a row drawn: far past the list's edge.
  static constexpr std::size_t kDrawnCharacters = 259;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  void key_down(WPARAM key);
  // Puts the rows selected on the clipboard, one a line.
  void copy_selected_rows() const;
  void scroll(WPARAM request);
  // Makes `row` the first in view, held to the rows there are.
  void scroll_to(long long row);
  void update_scroll_bar();
  void redraw_row(int row);
  // The rows that fit the list whole, at least one.
  [[nodiscard]] int rows_in_view() const noexcept;
  [[nodiscard]] int last_top() const noexcept;

  HWND handle_ = nullptr;
  const LineList* lines_ = nullptr;
  // While the lines change, the list shows none and reads none.
  bool changing_ = false;
  int rows_ = 0;  // counted in an int, as a scroll bar counts
  int top_ = 0;
  int selected_ = -1;
  int anchor_ = -1;  // where the selected run starts
  HFONT font_ = nullptr;
  int row_height_ = 16;
  int text_left_ = 0;  // pixels left of a row's text
  int wheel_rest_ = 0;  // wheel turns short of a row
};

}  // namespace talvex
