# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads) against the prefix that
# scripts/windows/toolchain makes (Qt and TagLib): -DORVELLA_WIN_PREFIX=<prefix>, or the variable of that name
# in the environment. Qt's host tools (moc, rcc, uic) come from Debian's own Qt of the same version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT ORVELLA_WIN_PREFIX AND DEFINED ENV{ORVELLA_WIN_PREFIX})
    set(ORVELLA_WIN_PREFIX "$ENV{ORVELLA_WIN_PREFIX}")
endif()
set(ORVELLA_WIN_PREFIX "${ORVELLA_WIN_PREFIX}" CACHE PATH "MinGW prefix with Qt and TagLib")
# try_compile projects read the toolchain file again and see only what is passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVELLA_WIN_PREFIX)
set(ENV{ORVELLA_WIN_PREFIX} "${ORVELLA_WIN_PREFIX}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ORVELLA_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${ORVELLA_WIN_PREFIX})
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# pkg-config answers for the target only (TagLib).
set(ENV{PKG_CONFIG_LIBDIR} ${ORVELLA_WIN_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under Wine.
find_program(ORVELLA_WINE wine)
if(ORVELLA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVELLA_WINE})
endif()
