// The Win32 window as it is made and laid out: caption, place, border, client area,
// menus, labels, lists and their font, at the design resolution and scaled.

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "list_font.h"
#include "main_window.h"
#include "scripted_front_end.h"
#include "support/temp_folder.h"
#include "window_scale.h"

namespace talvex {
namespace {

using testing::ScriptedFrontEnd;

constexpr char kProgram[] = "C:\\Program Files\\Talvex\\talvex.exe";

std::wstring window_text(HWND window) {
  std::wstring text(256, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), 256)));
  return text;
}

// The captions of a menu's items, "-" for a separator.
std::vector<std::wstring> captions(HMENU menu) {
  std::vector<std::wstring> items;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t caption[64]{};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STRING;
    item.dwTypeData = caption;
    item.cch = 64;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
    items.emplace_back((item.fType & MFT_SEPARATOR) != 0 ? L"-" : caption);
  }
  return items;
}

// Where `control` stands in the client area of its parent, and its size.
RECT place_in_parent(HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  ScriptedFrontEnd dialogs;
  MainWindow window{::GetModuleHandleW(nullptr), dialogs, kProgram};
};

TEST_F(Win32WindowTest, HasTheCaptionPlaceAndFixedBorderOfTheDesign) {
  EXPECT_EQ(window_text(window.handle()), L"Talvex v1.0");
  RECT frame{};
  ::GetWindowRect(window.handle(), &frame);
  // The place is never scaled.
  EXPECT_EQ(frame.left, 240);
  EXPECT_EQ(frame.top, 193);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window.handle(), GWL_STYLE));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u) << "no maximise";
  EXPECT_EQ(style & WS_THICKFRAME, 0u) << "not resizable";
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window.handle(), GWL_EXSTYLE));
  EXPECT_NE(ex_style & WS_EX_ACCEPTFILES, 0u) << "a listing can be dropped on it";
}

TEST_F(Win32WindowTest, ClientAreaAndControlsAreTheDesignsScaledToTheMonitor) {
  const unsigned dpi = window.dpi();
  RECT client{};
  ::GetClientRect(window.handle(), &client);
  EXPECT_EQ(client.right, scaled(431, dpi));
  EXPECT_EQ(client.bottom, scaled(212, dpi));
  struct Expected {
    HWND control;
    DesignRect design;
  };
  for (const Expected& expected :
       {Expected{window.listing_control().handle(), {8, 16, 417, 84}},
        Expected{window.output_control().handle(), {8, 120, 417, 84}}}) {
    const RECT place = place_in_parent(expected.control);
    const DesignRect want = scaled(expected.design, dpi);
    EXPECT_EQ(place.left, want.left);
    EXPECT_EQ(place.top, want.top);
    EXPECT_EQ(place.right - place.left, want.width);
    EXPECT_EQ(place.bottom - place.top, want.height);
  }
}

TEST_F(Win32WindowTest, MovedToAMonitorOfTwiceTheResolutionDoublesEverythingButThePlace) {
  RECT proposed{300, 200, 1200, 800};
  ::SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(240, 240),
                 reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(window.dpi(), 240u);
  RECT client{};
  ::GetClientRect(window.handle(), &client);
  EXPECT_EQ(client.right, 862);
  EXPECT_EQ(client.bottom, 424);
  const RECT list = place_in_parent(window.output_control().handle());
  EXPECT_EQ(list.left, 16);
  EXPECT_EQ(list.top, 240);
  EXPECT_EQ(list.right - list.left, 834);
  RECT frame{};
  ::GetWindowRect(window.handle(), &frame);
  EXPECT_EQ(frame.left, 300);
  EXPECT_EQ(frame.top, 200);
  LOGFONTW font{};
  ::GetObjectW(window.list_font(), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -24) << "12 pixels at 120 pixels per inch";
}

TEST(WindowScale, RoundsToTheNearestPixel) {
  struct Case {
    int design;
    unsigned dpi;
    int pixels;
  };
  for (const Case& c : {Case{431, 120, 431}, Case{431, 96, 345}, Case{212, 96, 170},
                        Case{13, 144, 16}, Case{417, 168, 584}, Case{0, 96, 0}}) {
    EXPECT_EQ(scaled(c.design, c.dpi), c.pixels) << c.design << " at " << c.dpi;
  }
}

TEST_F(Win32WindowTest, MenusBearTheCaptionsOfTheDesignWithoutAccessKeys) {
  HMENU bar = ::GetMenu(window.handle());
  EXPECT_EQ(captions(bar), (std::vector<std::wstring>{L"File", L"Help"}));
  EXPECT_EQ(captions(::GetSubMenu(bar, 0)),
            (std::vector<std::wstring>{L"Open", L"Save", L"Save as project...", L"Symbols\u2026",
                                       L"Form", L"-", L"Exit"}));
  EXPECT_EQ(captions(::GetSubMenu(::GetSubMenu(bar, 0), 4)),
            (std::vector<std::wstring>{L"Classic", L"Modern, listed", L"Modern, traced"}));
  EXPECT_EQ(captions(::GetSubMenu(bar, 1)), (std::vector<std::wstring>{L"About"}));
}

TEST_F(Win32WindowTest, LabelsStandOverTheirListsAndShowTheirWholeCaption) {
  EXPECT_EQ(window_text(window.label(1)), L"Source:");
  EXPECT_EQ(window_text(window.label(2)), L"new source");
  const unsigned dpi = window.dpi();
  for (const auto& [label, design] :
       {std::pair{window.label(1), DesignRect{8, 0, 46, 16}},
        std::pair{window.label(2), DesignRect{8, 104, 68, 16}}}) {
    const RECT place = place_in_parent(label);
    EXPECT_EQ(place.left, scaled(design.left, dpi));
    EXPECT_EQ(place.top, scaled(design.top, dpi));
    EXPECT_GE(place.right - place.left, scaled(design.width, dpi));
  }
}

TEST_F(Win32WindowTest, ListsAreLineListControlsWithAFixedPitchFont) {
  for (HWND list : {window.listing_control().handle(), window.output_control().handle()}) {
    wchar_t class_name[64]{};
    ::GetClassNameW(list, class_name, 64);
    EXPECT_STREQ(class_name, LineListControl::kClassName);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(list, GWL_STYLE));
    EXPECT_NE(style & WS_TABSTOP, 0u);
    EXPECT_NE(style & WS_VSCROLL, 0u);
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);
    EXPECT_EQ(font.lfHeight, -scaled(12, window.dpi()));
  }
  EXPECT_EQ(window.listing_control().row_count(), 0u) << "empty until a command";
  EXPECT_EQ(window.output_control().row_count(), 0u);
}

TEST_F(Win32WindowTest, TheSourceListHasTheFocusOnceTheWindowIsShown) {
  ::ShowWindow(window.handle(), SW_SHOWNORMAL);
  ::SetForegroundWindow(window.handle());
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  EXPECT_EQ(::GetFocus(), window.listing_control().handle());
}

TEST(ListFont, ConsolasWhereInstalledElseCourierNew) {
  const auto with = [](std::set<std::wstring> fonts) {
    return [fonts](std::wstring_view name) { return fonts.count(std::wstring(name)) > 0; };
  };
  EXPECT_EQ(list_font_name(with({L"Consolas", L"Courier New"})), L"Consolas");
  EXPECT_EQ(list_font_name(with({L"Courier New", L"Tahoma"})), L"Courier New");
  EXPECT_EQ(list_font_name(with({})), L"Courier New");
}

TEST_F(Win32WindowTest, ExitDestroysTheWindowAndEndsTheMessageLoop) {
  ::SendMessageW(window.handle(), WM_COMMAND, MainWindow::kExit, 0);
  EXPECT_FALSE(::IsWindow(window.handle()));
  MSG message{};
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Win32WindowTest, AboutShowsTheAboutBoxAndChangesNothing) {
  ::SendMessageW(window.handle(), WM_COMMAND, MainWindow::kAbout, 0);
  EXPECT_EQ(dialogs.abouts_shown, 1);
  EXPECT_EQ(window.listing_control().row_count(), 0u);
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace talvex
