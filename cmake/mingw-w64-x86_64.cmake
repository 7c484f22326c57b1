# Cross build for 64-bit Windows (g++-mingw-w64-x86-64-posix); tests under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(TALVEX_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
