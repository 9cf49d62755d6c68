# Windows programs built with MinGW-w64 and run through Wine when testing.
# MINGW_PROCESSOR picks the target: i686 (32-bit Windows; Debian:
# g++-mingw-w64-i686, wine and wine32:i386) or x86_64 (64-bit Windows;
# g++-mingw-w64-x86-64 and wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_PROCESSOR})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_PROCESSOR)

set(triplet ${MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_RC_COMPILER ${triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Linking is decided by the project's LINK_STATIC, as on every target: on
# (the default), the programs need no DLL beside them and run on a bare
# Windows.

# Each target has a Wine of its own width, in a prefix of that width.
# Debian keeps the 64-bit loader in its private folder, so it is looked
# for there first, then on PATH.
if(MINGW_PROCESSOR STREQUAL "x86_64")
  find_program(WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
  find_program(WINE NAMES wine64)
  set(WINE_ARCH win64)
else()
  find_program(WINE NAMES wine)
  set(WINE_ARCH win32)
endif()
if(WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
