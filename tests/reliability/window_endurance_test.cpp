// A thousand Open/Save cycles in one window, saving in the classic and the modern form by
// turns: each form always writes the same file, and the memory in use after the last
// cycle is what it was after the first few. Under the sanitizers LeakSanitizer checks at
// exit that nothing was lost on the way.

#include <gtest/gtest.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

#include "main_window.h"
#include "reliability/fixed_dialogs.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count; g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace talvex {
namespace {

// Bytes the program has allocated and not yet freed.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Resident memory of this process, from the kernel's own count.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

TEST(WindowEndurance, AThousandOpenSaveCyclesKeepMemoryFlat) {
  const testing::TempFolder folder;
  const std::string bytes = testing::random_listing(11, 2000);
  const std::string expected = testing::reference_convert(bytes);
  const std::string expected_modern = testing::reference_convert(bytes, true);
  // Each cycle converts every line of the listing, in each form.
  const std::size_t listing_lines = testing::reference_split(bytes).size();
  ASSERT_GE(listing_lines, 2000U);
  ASSERT_GE(testing::source_line_count(expected), listing_lines);
  ASSERT_GE(testing::source_line_count(expected_modern), listing_lines);
  testing::FixedDialogs dialogs;
  dialogs.open_answer = folder.write("listing.lst", bytes);
  const std::string source_file = folder.file("1.asm");
  const std::string modern_file = folder.file("2.asm");
  const std::string source_answer = source_file;
  const std::string modern_answer = modern_file;
  TForm1 form(dialogs);

  // One cycle as the user runs it, with the event loop turning between the commands.
  const auto cycle = [&](int turn) {
    const bool modern = turn % 2 != 0;
    dialogs.save_answer = modern ? modern_answer : source_answer;
    dialogs.save_type = modern ? testing::FixedDialogs::kModernAsmFiles : testing::FixedDialogs::kAsmFiles;
    form.d1->trigger();
    QCoreApplication::processEvents();
    form.Save1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  };
  constexpr int kWarmUp = 20;
  constexpr int kCycles = 1000;
  for (int i = 0; i < kWarmUp; ++i) cycle(i);
  const std::size_t heap_before = heap_in_use();
  const std::size_t resident_before = resident_bytes();

  for (int i = 0; i < kCycles; ++i) {
    cycle(i);
    if (i % 100 == 1) {
      ASSERT_EQ(testing::read_file(source_file), expected) << "cycle " << i;
      ASSERT_EQ(testing::read_file(modern_file), expected_modern) << "cycle " << i;
    }
  }

  const std::size_t heap_after = heap_in_use();
  const std::size_t resident_after = resident_bytes();
  EXPECT_EQ(dialogs.errors_shown, 0) << dialogs.last_error_text;
  EXPECT_EQ(testing::read_file(source_file), expected);
  EXPECT_EQ(testing::read_file(modern_file), expected_modern);
  // A leak of even 16 bytes a cycle would show here.
  EXPECT_LT(heap_after, heap_before + 16 * kCycles)
      << "heap in use grew from " << heap_before << " to " << heap_after << " bytes";
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed blocks in quarantine, so only a plain build can judge
  // the resident size.
  EXPECT_LT(resident_after, resident_before + (std::size_t{2} << 20))
      << "resident memory grew from " << resident_before << " to " << resident_after;
#endif
  std::printf("heap in use %zu -> %zu bytes, resident %zu -> %zu bytes over %d cycles\n",
              heap_before, heap_after, resident_before, resident_after, kCycles);
}

}  // namespace
}  // namespace talvex
