# Cross-building for 64-bit Windows with Debian's MinGW-w64. The posix
# compilers: the win32 thread model has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

# Libraries built from source (scripts/build-windows.sh) live in this prefix.
set(TESSELYN_WINDOWS_PREFIX "" CACHE PATH "Prefix of the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${TESSELYN_WINDOWS_PREFIX})
# Only there, or the host's SDL2 and libpng would be found.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(TESSELYN_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${TESSELYN_WINDOWS_PREFIX}/lib/pkgconfig")
endif()
set(ZLIB_USE_STATIC_LIBS ON)
set(PNG_USE_STATIC_LIBS ON)

# Self-contained programs: the build runs its own tools and tests through
# Wine, which has no libstdc++-6.dll or libgcc_s_seh-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs built here run through Wine (the tools that generate sources,
# test discovery and the tests).
set(TESSELYN_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" CACHE FILEPATH "Runs a Windows program under Wine")
set(TESSELYN_WINEPREFIX "" CACHE PATH "The Wine folder they run in (empty: wine-run's own)")
if(TESSELYN_WINEPREFIX)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${TESSELYN_WINEPREFIX} ${TESSELYN_WINE_RUN})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSELYN_WINE_RUN})
endif()
