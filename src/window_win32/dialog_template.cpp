#include "dialog_template.h"

namespace talvex {

namespace {

constexpr WORD kFontPoints = 9;
constexpr wchar_t kFontName[] = L"MS Shell Dlg";

}  // namespace

DialogTemplate::DialogTemplate(std::wstring_view title, short width, short height) {
  // DLGTEMPLATE: style, extended style, control count, place and size.
  add_dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  add_dword(0);
  count_at_ = words_.size();
  add_word(0);
  for (const short value : {short{0}, short{0}, width, height}) add_word(static_cast<WORD>(value));
  add_word(0);  // no menu
  add_word(0);  // the dialog class
  add_text(title);
  add_word(kFontPoints);
  add_text(kFontName);
}

void DialogTemplate::add_dword(DWORD dword) {
  add_word(LOWORD(dword));
  add_word(HIWORD(dword));
}

void DialogTemplate::add_text(std::wstring_view text) {
  for (const wchar_t character : text) add_word(static_cast<WORD>(character));
  add_word(0);
}

void DialogTemplate::align_dword() {
  if (words_.size() % 2 != 0) add_word(0);
}

void DialogTemplate::add(Kind kind, WORD id, std::wstring_view text, DWORD style, short x, short y,
                         short width, short height) {
  align_dword();
  add_dword(style | WS_CHILD | WS_VISIBLE);
  add_dword(0);
  for (const short value : {x, y, width, height}) add_word(static_cast<WORD>(value));
  add_word(id);
  add_word(0xFFFF);
  add_word(static_cast<WORD>(kind));
  add_text(text);
  add_word(0);  // no creation data
  ++words_[count_at_];
}

}  // namespace talvex
