# Cross-builds Kladdo for 64-bit Windows with Debian's mingw-w64 (POSIX
# threads, as the Qt built for it uses):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     [-DCMAKE_PREFIX_PATH=/path/to/qt6-mingw]
# Without Qt only the core and its tests are built (-DKLADDO_CORE_ONLY=ON).
# The tests run under Wine (cmake/wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Programs are the build machine's; libraries, headers and packages only the
# target's: the mingw sysroot and the prefixes given (Qt for Windows), never
# the host's Qt or GoogleTest.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where the compiler's own DLLs are, for running and shipping the programs.
set(KLADDO_MINGW_DLL_DIRS /usr/lib/gcc/${mingw_triplet}/12-posix /usr/${mingw_triplet}/lib)
