# What both cross builds for Windows share, included by the toolchain files
# mingw-w64-x86_64.cmake and mingw-w64-i686.cmake once they have set
# TALVEX_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR and TALVEX_WINE_NAMES: Debian's mingw-w64
# with the posix thread model, which std::thread and the tests' helpers need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TALVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVEX_MINGW_TRIPLE}-windres)

# Libraries and headers come from the cross root only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TALVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine (cmake/windows.cmake gives it a prefix of its own).
find_program(TALVEX_WINE NAMES ${TALVEX_WINE_NAMES} HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
