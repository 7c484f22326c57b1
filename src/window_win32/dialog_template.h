#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace talvex {

// A dialog box described in memory, as DialogBoxIndirectParamW takes it: no resource
// file, so the test program shows the dialog the program does. Units are dialog units.
class DialogTemplate {
 public:
  // The system's kinds of control, by their atoms.
  enum class Kind : WORD { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082 };

  DialogTemplate(std::wstring_view title, short width, short height);

  void add(Kind kind, WORD id, std::wstring_view text, DWORD style, short x, short y, short width,
           short height);

  [[nodiscard]] const DLGTEMPLATE* get() const noexcept {
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  void add_word(WORD word) { words_.push_back(word); }
  void add_dword(DWORD dword);
  void add_text(std::wstring_view text);
  void align_dword();

  std::vector<WORD> words_;
  std::size_t count_at_ = 0;  // where the template's control count stands
};

}  // namespace talvex
