// A listing of ten million lines in the Win32 window, as the 64-bit and the 32-bit
// programs open it: the 32-bit one within its address space.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "main_window.h"
#include "scripted_front_end.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

TEST(TenMillionLines, OpenInTheWindowAndItsLastRowsAreReached) {
  const testing::TempFolder folder;
  const std::string name = folder.file("ten-million.lst");
  // Blocks of a little over 1 MiB, each 33,826 lines of 31 bytes.
  constexpr std::size_t kBlocks = 296;
  const std::size_t size = testing::write_large_listing(name, kBlocks);
  ASSERT_NE(size, 0U);
  const std::string line = testing::listing_line("0153", "AF", "xor", "a");
  const std::size_t lines = size / (line.size() + 2);
  ASSERT_GE(lines, 10'000'000U);

  testing::ScriptedFrontEnd dialogs;
  MainWindow window(::GetModuleHandleW(nullptr), dialogs, "C:\\talvex.exe");
  dialogs.open_answers.push_back(name);
  ::SendMessageW(window.handle(), WM_COMMAND, MainWindow::kOpen, 0);
  for (const auto& error : dialogs.errors) ADD_FAILURE() << error.text;
  ASSERT_EQ(window.listing_control().row_count(), lines + 1);  // and "end"
  ASSERT_EQ(window.output_control().row_count(), lines);
  LineListControl& output = window.output_control();
  ::SendMessageW(output.handle(), WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(output.selected_row(), static_cast<int>(lines) - 1);
  EXPECT_EQ(output.drawn_text(lines - 1), L" xor  a");
  EXPECT_EQ(window.listing_control().drawn_text(lines), L"end");
}

}  // namespace
}  // namespace talvex
