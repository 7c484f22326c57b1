#pragma once

#include <windows.h>

#include <optional>

#include "window_core/dialogs.h"

namespace talvex {

// The Symbols… dialog of the Win32 window, a dialog of its own titled kSymbolsCaption:
// the symbol file and the listing in use, a field for the symbol file with a button that
// browses for one, the ROM bank, the check box kKeepCaption, and the buttons OK, "No
// symbol file" and Cancel. Its controls, by id:
enum SymbolsControl : WORD {
  kInUseText = 1001,
  kSymbolFileField,
  kBrowseButton,
  kBankField,
  kKeepBox,
  kNoSymbolFileButton,
};

// Shows the dialog modally over `owner`; nothing when cancelled.
[[nodiscard]] std::optional<SymbolsAnswer> ask_symbols_in_dialog(HWND owner,
                                                                 const SymbolsQuestion& question);

}  // namespace talvex
