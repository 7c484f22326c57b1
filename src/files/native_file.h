#pragma once

#include <cstdint>

namespace talvex {

// An open file as the operating system names it: a descriptor on POSIX systems, a
// HANDLE on Windows. Kept as the system's own value so that no layer above the files
// needs the system's headers.
#if defined(_WIN32)
using NativeFile = void*;
inline const NativeFile kNoFile = reinterpret_cast<NativeFile>(static_cast<std::intptr_t>(-1));
#else
using NativeFile = int;
inline constexpr NativeFile kNoFile = -1;
#endif

}  // namespace talvex
