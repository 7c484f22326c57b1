#include "line_list_control.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "clipboard_text.h"
#include "window_core/copied_lines.h"
#include "window_core/windows_1251.h"

namespace talvex {

LineListControl::LineListControl(HWND parent, int id)
    : handle_(::CreateWindowExW(
          WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA |
              LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
          reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr)) {
  ListView_SetExtendedListViewStyle(handle_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 0;
  ListView_InsertColumn(handle_, 0, &column);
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
  // A list view counts its rows in an int.
  const int rows =
      lines_ == nullptr ? 0 : static_cast<int>(std::min<std::size_t>(lines_->count(), INT_MAX));
  if (change == LinesChange::kReplaced) {
    ListView_SetItemState(handle_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(handle_, rows, 0);
    if (rows > 0) ListView_EnsureVisible(handle_, 0, FALSE);
  } else {
    // Every row is drawn anew; the selection and the scroll place stay.
    ListView_SetItemCountEx(handle_, rows, LVSICF_NOSCROLL);
  }
  fit_column();
}

std::size_t LineListControl::row_count() const noexcept {
  return static_cast<std::size_t>(std::max(0, ListView_GetItemCount(handle_)));
}

int LineListControl::top_row() const noexcept { return ListView_GetTopIndex(handle_); }

int LineListControl::selected_row() const noexcept {
  return ListView_GetNextItem(handle_, -1, LVNI_SELECTED);
}

void LineListControl::select_row(int row) {
  ListView_SetItemState(handle_, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(handle_, row, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
}

std::wstring LineListControl::drawn_text(std::size_t row, std::size_t most) const {
  std::wstring text(most + 1, L'\0');
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = ::SendMessageW(handle_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)));
  return text;
}

void LineListControl::place(int left, int top, int width, int height) {
  ::MoveWindow(handle_, left, top, width, height, TRUE);
  fit_column();
}

void LineListControl::set_font(HFONT font) {
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void LineListControl::copy_selected_lines() const {
  if (changing_ || lines_ == nullptr) return;
  const auto rows = static_cast<int>(std::min<std::size_t>(lines_->count(), INT_MAX));
  int first = selected_row();
  if (first < 0) first = ListView_GetNextItem(handle_, -1, LVNI_FOCUSED);
  if (first < 0 || first >= rows) return;
  // Each run of rows selected, in order, one row a line.
  std::string text;
  for (int row = first; row >= 0 && row < rows;) {
    int last = row;
    while (last + 1 < rows && ListView_GetItemState(handle_, last + 1, LVIS_SELECTED) != 0) {
      ++last;
    }
    if (!text.empty()) text += "\r\n";
    text += copied_lines(*lines_, static_cast<std::size_t>(row), static_cast<std::size_t>(last),
                         "\r\n");
    row = ListView_GetNextItem(handle_, last, LVNI_SELECTED);
  }
  put_on_clipboard(handle_, text);
}

void LineListControl::fit_column() {
  // As wide as the list inside its scroll bar: a long line is cut at the edge, as in a
  // list box, and there is no sideways scrolling.
  RECT client{};
  ::GetClientRect(handle_, &client);
  ListView_SetColumnWidth(handle_, 0, client.right - client.left);
}

bool LineListControl::notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != handle_) return false;
  result = 0;
  if (header.code == LVN_GETDISPINFOW) {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
      item.pszText[0] = L'\0';
    }
    if ((item.mask & LVIF_TEXT) != 0 && item.iItem >= 0 && item.pszText != nullptr &&
        item.cchTextMax > 0 && !changing_ && lines_ != nullptr &&
        static_cast<std::size_t>(item.iItem) < lines_->count()) {
      // Only what fits the list view's buffer is drawn (259 characters when it draws),
      // far past the list's edge.
      const std::string line = lines_->shown_line(static_cast<std::size_t>(item.iItem));
      const std::size_t shown =
          std::min(line.size(), static_cast<std::size_t>(item.cchTextMax - 1));
      for (std::size_t i = 0; i < shown; ++i) {
        item.pszText[i] =
            static_cast<wchar_t>(windows_1251_character(static_cast<unsigned char>(line[i])));
      }
      item.pszText[shown] = L'\0';
    }
  } else if (header.code == LVN_ODFINDITEMW) {
    result = -1;
  } else if (header.code == LVN_KEYDOWN &&
             reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == 'C' &&
             ::GetKeyState(VK_CONTROL) < 0) {
    copy_selected_lines();
  }
  return true;
}

}  // namespace talvex
