#include "line_list_control.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "clipboard_text.h"
#include "window_core/copied_lines.h"
#include "window_core/windows_1251.h"
#include "window_scale.h"

namespace talvex {

namespace {

// The margin left of a row's text at the design resolution, as the system's list view
// leaves it.
constexpr int kTextLeft = 6;

void register_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  if (::GetClassInfoExW(instance, LineListControl::kClassName, &window_class)) return;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = LineListControl::kClassName;
  ::RegisterClassExW(&window_class);
}

}  // namespace

LineListControl::LineListControl(HWND parent, int id) {
  auto* instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  register_class(instance, &LineListControl::procedure);
  handle_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  update_scroll_bar();
}

LineListControl::~LineListControl() {
  if (::IsWindow(handle_)) ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

void LineListControl::show(const LineList& lines) {
  lines_ = &lines;
  lines_changed(LinesChange::kReplaced);
}

void LineListControl::lines_changing() {
  changing_ = true;
}

void LineListControl::lines_changed(LinesChange change) {
  changing_ = false;
  rows_ = lines_ == nullptr ? 0 : static_cast<int>(std::min<std::size_t>(lines_->count(), INT_MAX));
  if (change == LinesChange::kReplaced) {
    top_ = 0;
    selected_ = anchor_ = -1;
  } else if (selected_ >= rows_ || anchor_ >= rows_) {
    selected_ = anchor_ = -1;
  }
  if (selected_ < 0 || anchor_ >= rows_) anchor_ = selected_;
  top_ = std::min(top_, last_top());
  update_scroll_bar();
  ::InvalidateRect(handle_, nullptr, FALSE);
}

void LineListControl::select_row(int row, bool extend) {
  if (row < -1 || row >= rows_) return;
  const bool was_run = anchor_ != selected_;
  const int old = std::exchange(selected_, row);
  if (!extend || anchor_ < 0 || row < 0) anchor_ = row;
  if (was_run || anchor_ != selected_) {
    // A run drawn or undrawn: the rows in view, never more.
    ::InvalidateRect(handle_, nullptr, FALSE);
  } else {
    redraw_row(old);
    redraw_row(row);
  }
  if (row < 0) return;
  if (row < top_) {
    scroll_to(row);
  } else if (row >= top_ + rows_in_view()) {
    scroll_to(static_cast<long long>(row) - rows_in_view() + 1);
  }
}

std::wstring LineListControl::drawn_text(std::size_t row, std::size_t most) const {
  std::wstring text;
  if (changing_ || lines_ == nullptr || row >= static_cast<std::size_t>(rows_)) return text;
  const std::string line = lines_->shown_line(row);
  const std::size_t shown = std::min(line.size(), most);
  text.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    text += static_cast<wchar_t>(windows_1251_character(static_cast<unsigned char>(line[i])));
  }
  return text;
}

void LineListControl::place(int left, int top, int width, int height) {
  ::MoveWindow(handle_, left, top, width, height, TRUE);
}

void LineListControl::set_font(HFONT font, unsigned dpi) {
  text_left_ = scaled(kTextLeft, dpi);
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

int LineListControl::rows_in_view() const noexcept {
  RECT client{};
  ::GetClientRect(handle_, &client);
  return std::max(1, static_cast<int>(client.bottom) / row_height_);
}

int LineListControl::last_top() const noexcept { return std::max(0, rows_ - rows_in_view()); }

void LineListControl::scroll_to(long long row) {
  const int top = static_cast<int>(std::clamp<long long>(row, 0, last_top()));
  if (top == top_) return;
  top_ = top;
  update_scroll_bar();
  ::InvalidateRect(handle_, nullptr, FALSE);
}

void LineListControl::update_scroll_bar() {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  bar.nMin = 0;
  bar.nMax = std::max(0, rows_ - 1);
  bar.nPage = static_cast<UINT>(rows_in_view());
  bar.nPos = top_;
  ::SetScrollInfo(handle_, SB_VERT, &bar, TRUE);
}

void LineListControl::redraw_row(int row) {
  if (row < top_ || row > top_ + rows_in_view()) return;
  RECT client{};
  ::GetClientRect(handle_, &client);
  const RECT place{0, (row - top_) * row_height_, client.right, (row - top_ + 1) * row_height_};
  ::InvalidateRect(handle_, &place, FALSE);
}

void LineListControl::paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(handle_, &paint);
  RECT client{};
  ::GetClientRect(handle_, &client);
  HGDIOBJ old_font = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  const bool focused = ::GetFocus() == handle_;
  const int first = std::max(0, static_cast<int>(paint.rcPaint.top) / row_height_);
  const int last = static_cast<int>(paint.rcPaint.bottom) / row_height_;
  for (int place = first; place <= last; ++place) {
    const RECT row_rect{0, place * row_height_, client.right, (place + 1) * row_height_};
    const long long row = static_cast<long long>(top_) + place;
    const bool selected =
        selected_ >= 0 && row >= std::min(anchor_, selected_) && row <= std::max(anchor_, selected_);
    // The selection shown also while the list has not the focus, greyed then.
    const int background = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    const int foreground = !selected ? COLOR_WINDOWTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
    ::SetBkColor(dc, ::GetSysColor(background));
    ::SetTextColor(dc, ::GetSysColor(foreground));
    const std::wstring text =
        row < rows_ ? drawn_text(static_cast<std::size_t>(row)) : std::wstring();
    ::ExtTextOutW(dc, text_left_, row_rect.top, ETO_OPAQUE | ETO_CLIPPED, &row_rect, text.c_str(),
                  static_cast<UINT>(text.size()), nullptr);
    if (row == selected_ && focused) ::DrawFocusRect(dc, &row_rect);
  }
  if (old_font != nullptr) ::SelectObject(dc, old_font);
  ::EndPaint(handle_, &paint);
}

void LineListControl::copy_selected_rows() const {
  if (changing_ || lines_ == nullptr || selected_ < 0) return;
  const auto first = static_cast<std::size_t>(std::min(anchor_, selected_));
  const auto last = static_cast<std::size_t>(std::max(anchor_, selected_));
  put_on_clipboard(handle_, copied_lines(*lines_, first, last, "\r\n"));
}

void LineListControl::key_down(WPARAM key) {
  if (rows_ == 0) return;
  if (key == 'C' && ::GetKeyState(VK_CONTROL) < 0) {
    copy_selected_rows();
    return;
  }
  const long long page = std::max(1, rows_in_view() - 1);
  const long long at = selected_;
  long long row = at;
  switch (key) {
    case VK_UP: row = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: row = at + 1; break;
    case VK_PRIOR: row = at < 0 ? 0 : at - page; break;
    case VK_NEXT: row = at < 0 ? page : at + page; break;
    case VK_HOME: row = 0; break;
    case VK_END: row = rows_ - 1; break;
    default: return;
  }
  select_row(static_cast<int>(std::clamp<long long>(row, 0, rows_ - 1)),
             ::GetKeyState(VK_SHIFT) < 0);
}

void LineListControl::scroll(WPARAM request) {
  const long long page = rows_in_view();
  switch (LOWORD(request)) {
    case SB_LINEUP: scroll_to(static_cast<long long>(top_) - 1); break;
    case SB_LINEDOWN: scroll_to(static_cast<long long>(top_) + 1); break;
    case SB_PAGEUP: scroll_to(top_ - page); break;
    case SB_PAGEDOWN: scroll_to(top_ + page); break;
    case SB_TOP: scroll_to(0); break;
    case SB_BOTTOM: scroll_to(rows_); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position in the message has 16 bits; the scroll bar's own has 32.
      SCROLLINFO bar{};
      bar.cbSize = sizeof bar;
      bar.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(handle_, SB_VERT, &bar);
      scroll_to(bar.nTrackPos);
      break;
    }
    default: break;
  }
}

LRESULT CALLBACK LineListControl::procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<LineListControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->handle_ == nullptr) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle(message, wparam, lparam);
}

LRESULT LineListControl::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted by WM_PAINT
    case WM_SIZE:
      top_ = std::min(top_, last_top());
      update_scroll_bar();
      ::InvalidateRect(handle_, nullptr, FALSE);
      return 0;
    case WM_SETFONT: {
      font_ = reinterpret_cast<HFONT>(wparam);
      HDC dc = ::GetDC(handle_);
      HGDIOBJ old = ::SelectObject(dc, font_);
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(dc, &metrics);
      ::SelectObject(dc, old);
      ::ReleaseDC(handle_, dc);
      row_height_ = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading) + 1);
      top_ = std::min(top_, last_top());
      update_scroll_bar();
      if (LOWORD(lparam) != 0) ::InvalidateRect(handle_, nullptr, FALSE);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      // The arrow keys, and Page Up and Down, Home and End, are the list's; Tab is
      // the dialog's.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      key_down(wparam);
      return 0;
    case WM_VSCROLL:
      scroll(wparam);
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wparam);
      const int turns = wheel_rest_ / WHEEL_DELTA;
      wheel_rest_ %= WHEEL_DELTA;
      const long long by = lines == WHEEL_PAGESCROLL ? rows_in_view() : static_cast<long long>(lines);
      scroll_to(top_ - turns * by);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ::SetFocus(handle_);
      const int y = static_cast<short>(HIWORD(lparam));
      const long long row = static_cast<long long>(top_) + std::max(0, y) / row_height_;
      if (row < rows_ && row < top_ + rows_in_view()) {
        select_row(static_cast<int>(row), (wparam & MK_SHIFT) != 0);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(handle_, nullptr, FALSE);  // the selection's colours change
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(handle_, message, wparam, lparam);
}

}  // namespace talvex
