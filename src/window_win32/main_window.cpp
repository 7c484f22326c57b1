#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "dpi_functions.h"
#include "files/win32_names.h"
#include "list_font.h"
#include "window_core/form_choice.h"
#include "window_scale.h"

namespace talvex {

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr wchar_t kCaption[] = L"Talvex v1.0";
// A fixed border with the system menu and the minimise box: no sizing, no maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_ACCEPTFILES;

// The place on the screen, never scaled, and the rest at the design resolution.
constexpr POINT kPlace{240, 193};
constexpr int kClientWidth = 431;
constexpr int kClientHeight = 212;
constexpr DesignRect kLabel1{8, 0, 46, 16};
constexpr DesignRect kLabel2{8, 104, 68, 16};
constexpr DesignRect kListBox1{8, 16, 417, 84};
constexpr DesignRect kListBox2{8, 120, 417, 84};
constexpr int kWindowFontHeight = 13;
constexpr int kListFontHeight = 12;
constexpr int kListBox1Id = 101;
constexpr int kListBox2Id = 102;

HMENU make_menu() {
  // Captions without "&": no item has an access key, and none a shortcut.
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, MainWindow::kOpen, L"Open");
  ::AppendMenuW(file, MF_STRING, MainWindow::kSave, L"Save");
  ::AppendMenuW(file, MF_STRING, MainWindow::kSaveProject, L"Save as project...");
  ::AppendMenuW(file, MF_STRING, MainWindow::kSymbols, L"Symbols\u2026");
  HMENU forms = ::CreatePopupMenu();
  for (std::size_t choice = 0; choice < kFormChoices.size(); ++choice) {
    ::AppendMenuW(forms, MF_STRING, static_cast<UINT_PTR>(MainWindow::form_item(choice)),
                  utf16_of(kFormChoices[choice].caption).c_str());
  }
  ::AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(forms), L"Form");
  ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(file, MF_STRING, MainWindow::kExit, L"Exit");
  HMENU help = ::CreatePopupMenu();
  ::AppendMenuW(help, MF_STRING, MainWindow::kAbout, L"About");
  HMENU bar = ::CreateMenu();
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
  return bar;
}

void register_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  if (::GetClassInfoExW(instance, kClassName, &window_class)) return;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  // The program's icon (resource 1); a test program has none and gets the system's.
  window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (window_class.hIcon == nullptr) window_class.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  ::RegisterClassExW(&window_class);
}

HWND make_label(HWND parent, const wchar_t* caption) {
  return ::CreateWindowExW(0, L"STATIC", caption, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                           0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
}

// The window's font: the system's message font, of the design's height.
HFONT make_window_font(unsigned dpi) {
  NONCLIENTMETRICSW metrics{};
  get_nonclient_metrics(metrics, dpi);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = -scaled(kWindowFontHeight, dpi);
  font.lfWidth = 0;
  return ::CreateFontIndirectW(&font);
}

// The lists' font: fixed pitch, Consolas or Courier New. The lines are drawn as
// characters of Windows-1251 already, so the font's own character set does not matter.
HFONT make_list_font(unsigned dpi) {
  LOGFONTW font{};
  font.lfHeight = -scaled(kListFontHeight, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  const std::wstring_view name = list_font_name(font_installed);
  std::copy(name.begin(), name.end(), font.lfFaceName);
  return ::CreateFontIndirectW(&font);
}

// Places `label` at `design`, grown to its caption, so a wider font than the design's
// never cuts it.
void place_label(HWND label, const DesignRect& design, HFONT font, unsigned dpi) {
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  wchar_t caption[64]{};
  const int length = ::GetWindowTextW(label, caption, static_cast<int>(std::size(caption)));
  SIZE extent{};
  HDC dc = ::GetDC(label);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::GetTextExtentPoint32W(dc, caption, length, &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  const DesignRect place = scaled(design, dpi);
  ::MoveWindow(label, place.left, place.top, std::max(place.width, static_cast<int>(extent.cx)),
               std::max(place.height, static_cast<int>(extent.cy)), TRUE);
}

std::string program_file_name() {
  std::wstring name(32768, L'\0');
  name.resize(::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
  return utf8_of(name);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, Dialogs& dialogs, const std::string& program_file) {
  register_class(instance, &MainWindow::procedure);
  handle_ = ::CreateWindowExW(kExStyle, kClassName, kCaption, kStyle, kPlace.x, kPlace.y,
                              kClientWidth, kClientHeight, nullptr, make_menu(), instance, this);
  Label1 = make_label(handle_, L"Source:");
  Label2 = make_label(handle_, L"new source");
  ListBox1 = std::make_unique<LineListControl>(handle_, kListBox1Id);
  ListBox2 = std::make_unique<LineListControl>(handle_, kListBox2Id);
  core_ = std::make_unique<WindowCore>(dialogs, busy_, *ListBox1, *ListBox2,
                                       program_file.empty() ? program_file_name() : program_file);
  ListBox1->show(core_->listing_list());
  ListBox2->show(core_->output_list());
  lay_out(dpi_of_window(handle_));
  show_form_choice();
}

void MainWindow::show_form_choice() {
  ::CheckMenuRadioItem(::GetMenu(handle_), form_item(0), form_item(kFormChoices.size() - 1),
                       form_item(core_->form_choice()), MF_BYCOMMAND);
}

MainWindow::~MainWindow() {
  if (::IsWindow(handle_)) {
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    ::DestroyWindow(handle_);
  }
  if (window_font_ != nullptr) ::DeleteObject(window_font_);
  if (list_font_ != nullptr) ::DeleteObject(list_font_);
}

void MainWindow::lay_out(unsigned dpi) {
  dpi_ = dpi;
  HFONT old_window_font = std::exchange(window_font_, make_window_font(dpi));
  HFONT old_list_font = std::exchange(list_font_, make_list_font(dpi));
  place_label(Label1, kLabel1, window_font_, dpi);
  place_label(Label2, kLabel2, window_font_, dpi);
  for (auto [list, design] : {std::pair{ListBox1.get(), kListBox1}, {ListBox2.get(), kListBox2}}) {
    list->set_font(list_font_, dpi);
    const DesignRect place = scaled(design, dpi);
    list->place(place.left, place.top, place.width, place.height);
  }
  if (old_window_font != nullptr) ::DeleteObject(old_window_font);
  if (old_list_font != nullptr) ::DeleteObject(old_list_font);
  const SIZE client{scaled(kClientWidth, dpi), scaled(kClientHeight, dpi)};
  RECT frame{0, 0, client.cx, client.cy};
  adjust_window_rect(frame, kStyle, true, kExStyle, dpi);
  SIZE size{frame.right - frame.left, frame.bottom - frame.top};
  ::SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The menu bar may be drawn at another height than the system reckoned (Wine does not
  // scale it): the frame grows or shrinks by what the client area missed.
  RECT got{};
  ::GetClientRect(handle_, &got);
  if (got.right != client.cx || got.bottom != client.cy) {
    size.cx += client.cx - got.right;
    size.cy += client.cy - got.bottom;
    ::SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until its parts are made, and once it is going, the window is the system's.
  if (self == nullptr || self->core_ == nullptr) {
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle(message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == 0 && lparam == 0) {
        run_item(LOWORD(wparam));
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // The source list has the focus at the start, as the tab order says, and a list
      // that had it gets it back when the window is active again.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(handle_, focus)) focused_ = focus;
      } else {
        ::SetFocus(focused_ != nullptr ? focused_ : ListBox1->handle());
      }
      return 0;
    case WM_DROPFILES:
      open_dropped(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_SETCURSOR:
      if (busy_.busy()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another resolution: laid out anew for it, where the
      // system proposes.
      const auto* proposed = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(handle_, nullptr, proposed->left, proposed->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      lay_out(HIWORD(wparam));
      return 0;
    }
    case WM_DESTROY:
      // Closing the window, by Exit or otherwise, ends the program.
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(handle_, message, wparam, lparam);
}

void MainWindow::run_item(int item) {
  switch (item) {
    case kOpen:
      core_->open();
      break;
    case kSave:
      core_->save();
      // The file type chosen may have chosen another form.
      show_form_choice();
      break;
    case kSaveProject:
      core_->save_project();
      break;
    case kSymbols:
      core_->choose_symbols();
      break;
    case kExit:
      ::DestroyWindow(handle_);
      break;
    case kAbout:
      core_->about();
      break;
    default:
      if (item >= kForm && item < form_item(kFormChoices.size())) {
        core_->choose_form(static_cast<std::size_t>(item - kForm));
        show_form_choice();
      }
      break;
  }
}

void MainWindow::open_dropped(HDROP drop) {
  // Of several files dropped at once, the first is opened.
  std::wstring name(::DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
  name.resize(::DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  ::DragFinish(drop);
  if (!name.empty()) core_->open_file(utf8_of(name));
}

int run_message_loop(HWND window) {
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab moves between the two lists, as between the controls of a dialog.
    if (::IsDialogMessageW(window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace talvex
