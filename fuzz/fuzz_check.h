#pragma once

// Invariant checks of the fuzz targets. A broken invariant prints what broke and traps,
// so libFuzzer keeps the input as a finding, just as for a crash.
#define FUZZ_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : ::talvex::fuzz::invariant_broken(what, __FILE__, __LINE__))

namespace talvex::fuzz {

[[noreturn]] void invariant_broken(const char* what, const char* file, int line);

// The lowest descriptor number not in use: it moves when a command leaves a file open.
[[nodiscard]] int lowest_free_descriptor();

}  // namespace talvex::fuzz
