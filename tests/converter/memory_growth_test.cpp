// The modern form's memory against the listing's length where an address is listed
// again and again (an execution trace in listing columns): every repeat is a copy of its
// own, and a copy may cost a few bytes at most. Measured as the heap's peak, counted by
// this program's own operator new: a test program of its own, so that no other test
// runs under the count.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "converter/listing_conversion.h"

namespace {

// Each block carries its size before it, so that delete knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void* counted_new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t live = live_bytes.fetch_add(size) + size;
  std::size_t peak = peak_bytes.load();
  while (live > peak && !peak_bytes.compare_exchange_weak(peak, live)) {
  }
  return block + kHeader;
}

void counted_delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  live_bytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void operator delete(void* pointer) noexcept { counted_delete(pointer); }
void operator delete[](void* pointer) noexcept { counted_delete(pointer); }
void operator delete(void* pointer, std::size_t /*size*/) noexcept { counted_delete(pointer); }
void operator delete[](void* pointer, std::size_t /*size*/) noexcept { counted_delete(pointer); }

namespace talvex {
namespace {

// An output that keeps nothing of what it is given.
struct DiscardedSource {
  std::size_t lines = 0;
  void write_line(std::string_view /*line*/) { ++lines; }
  void write_line(std::string_view /*first*/, std::string_view /*second*/,
                  std::string_view /*third*/) {
    ++lines;
  }
};

// The heap's peak, beyond what it held before, while `repeats` times the lines of `loop`
// are converted to the modern form.
std::size_t peak_converting(const std::vector<std::string>& loop, std::size_t repeats) {
  DiscardedSource out;
  const std::size_t before = live_bytes.load();
  peak_bytes.store(before);
  convert_listing(
      [&loop, repeats](auto&& visit) {
        for (std::size_t repeat = 0; repeat < repeats; ++repeat) {
          for (const std::string& line : loop) {
            if (!visit(line)) return;
          }
        }
      },
      SourceForm::kModern, out);
  EXPECT_GE(out.lines, loop.size() * repeats);
  return peak_bytes.load() - before;
}

struct RepeatCase {
  const char* what;
  std::vector<std::string> loop;
};

TEST(ModernFormMemory, AnAddressListedAgainAndAgainCostsAtMostAFewBytesACopy) {
  const std::vector<RepeatCase> cases = {
      {"one address in ROMX", {"     4000 00           nop"}},
      {"one address in ROM0", {"     0150 00           nop"}},
      {"one address in RAM", {"     FF80 00           nop"}},
      // A branch back into its own copy: the copies with a bank (up to bank 511) name
      // their own labels.
      {"a three-line loop in ROMX",
       {"     4150 3E 01        ld   a,01", "     4152 3D           dec  a",
        "     4153 20 FB        jr   nz,4150"}},
      {"a three-line loop in ROM0",
       {"     0150 3E 01        ld   a,01", "     0152 3D           dec  a",
        "     0153 20 FB        jr   nz,0150"}},
  };
  // Both past the 511 banks, so that the copies with a place are all made in each.
  constexpr std::size_t kFew = 2'000;
  constexpr std::size_t kMany = 40'000;
  constexpr std::size_t kBytesACopy = 4;
  for (const RepeatCase& c : cases) {
    const std::size_t few = peak_converting(c.loop, kFew);
    const std::size_t many = peak_converting(c.loop, kMany);
    EXPECT_LE(many, few + kBytesACopy * (kMany - kFew))
        << c.what << ": " << few << " bytes for " << kFew << " copies, " << many << " for "
        << kMany;
  }
}

}  // namespace
}  // namespace talvex
