# Cross build for 32-bit Windows (g++-mingw-w64-i686-posix); tests under Wine's 32-bit
# loader (Debian's wine32:i386), which runs them in a 64-bit prefix as WoW64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TALVEX_MINGW_TRIPLE i686-w64-mingw32)
set(TALVEX_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
