# What a build for Windows needs beyond the toolchain: programs that run on a bare
# Windows, and, when cross-built, Wine to run the tests in a prefix of the build folder's
# own, away from the user's.

# libstdc++, libgcc and winpthread linked in: no DLL has to travel with the program.
# Optimised builds are stripped as they are linked: the symbols more than doubled the
# size of talvex-convert.exe (3.7 MB, 1.7 MB without).
target_link_options(talvex_options INTERFACE -static
  $<$<CONFIG:Release,MinSizeRel>:-s>)
# A 32-bit program gets the 4 GB of address space that 64-bit Windows gives one that
# asks, not 2 GB: room for a listing of ten million lines and its source.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(talvex_options INTERFACE -Wl,--large-address-aware)
endif()
# The file calls take UTF-16 names; the wide forms of the Win32 calls are used by name.
target_compile_definitions(talvex_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

if(CMAKE_CROSSCOMPILING AND TALVEX_WINE)
  set(TALVEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEPREFIX=${TALVEX_WINEPREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=winemenubuilder.exe=d ${TALVEX_WINE})
  # A prefix made before Wine's 32-bit part was installed runs no 32-bit program ("could
  # not load kernel32.dll"): this one, and the window tests' (wine-window), made again.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    foreach(prefix ${TALVEX_WINEPREFIX} ${CMAKE_BINARY_DIR}/wine-window)
      if(EXISTS ${prefix}/system.reg AND
         NOT EXISTS ${prefix}/drive_c/windows/syswow64/kernel32.dll)
        message(STATUS "Removing ${prefix}, made before Wine could run 32-bit programs")
        file(REMOVE_RECURSE ${prefix})
      endif()
    endforeach()
  endif()
  # The first start of a prefix takes long and must not race between tests: it is made
  # here, once.
  if(NOT EXISTS ${TALVEX_WINEPREFIX}/system.reg)
    message(STATUS "Making the Wine prefix ${TALVEX_WINEPREFIX}")
    execute_process(
      COMMAND /usr/bin/env WINEPREFIX=${TALVEX_WINEPREFIX} WINEDEBUG=-all
              WINEDLLOVERRIDES=winemenubuilder.exe=d ${TALVEX_WINE} wineboot --init
      OUTPUT_QUIET ERROR_QUIET)
  endif()
elseif(CMAKE_CROSSCOMPILING)
  message(WARNING "Wine is missing: the Windows tests cannot run here")
endif()
