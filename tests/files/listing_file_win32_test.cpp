// Reading a large listing on Windows, where a grown block is copied to its new place.

#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include <string>

#include "files/listing_file.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

std::size_t peak_working_set() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  return memory.PeakWorkingSetSize;
}

TEST(ListingFileOnWindows, ALargeListingIsNotHeldTwiceAsItIsRead) {
  const testing::TempFolder folder;
  constexpr std::size_t kBlocks = 160;  // past a first room of 64 MB, grown twice
  const std::string name = folder.file("large.lst");
  const std::size_t size = testing::write_large_listing(name, kBlocks);
  ASSERT_NE(size, 0U);
  const std::size_t before = peak_working_set();
  const ByteBuffer text = load_listing(name);
  const std::size_t grown = peak_working_set() - before;
  ASSERT_EQ(text.size(), size);
  EXPECT_LE(grown, text.size() + text.size() / 4)
      << "the peak grew by " << grown << " bytes to load " << text.size();
}

}  // namespace
}  // namespace talvex
