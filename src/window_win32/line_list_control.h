#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "window_core/line_list.h"

namespace talvex {

// A shown line list: an owner-data list view of one column without a header, drawn by
// the system like a list box; a click selects a line, Shift with a click or an arrow key
// a run of them. It holds no lines: the view asks for
// the text of the rows it draws, and only those are made, so a listing of ten million
// lines costs no more to show than the rows on screen.
class LineListControl : public LineListDisplay {
 public:
  // A list that is a child of `parent` with the control id `id`, showing no rows until
  // it is given its lines.
  LineListControl(HWND parent, int id);
  LineListControl(const LineListControl&) = delete;
  LineListControl& operator=(const LineListControl&) = delete;

  // The lines to show, which must outlive the control.
  void show(const LineList& lines);

  [[nodiscard]] HWND handle() const noexcept { return handle_; }

  void lines_changing() override;
  void lines_changed(LinesChange change) override;

  [[nodiscard]] std::size_t row_count() const noexcept;
  // The first row selected, or -1.
  [[nodiscard]] int selected_row() const noexcept;
  // Selects `row` alone.
  void select_row(int row);
  // The first row in view.
  [[nodiscard]] int top_row() const noexcept;

  // The text the list draws for `row`, asked as the list view asks it when it draws:
  // the first `most` characters at most.
  [[nodiscard]] std::wstring drawn_text(std::size_t row, std::size_t most = 259) const;

  // Places the list at `left`, `top` in its parent's client area with that size, its
  // one column as wide as the list.
  void place(int left, int top, int width, int height);
  void set_font(HFONT font);

  // Answers the list view's notifications: the text of a row to draw (LVN_GETDISPINFO),
  // the search by typing (none, as in a list box, where it would make every line it
  // passes), and Ctrl+C, which copies the lines selected, whole. True when `header` was
  // this list's.
  bool notify(const NMHDR& header, LRESULT& result);

 private:
  void fit_column();
  void copy_selected_lines() const;

  HWND handle_;
  const LineList* lines_ = nullptr;
  // While the lines change, the list shows none and reads none.
  bool changing_ = false;
};

}  // namespace talvex
