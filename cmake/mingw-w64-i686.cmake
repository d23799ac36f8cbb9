# Cross build for 32-bit Windows (i686), the VORNEL.EXE the ZIP ships: it
# runs on 32-bit Windows, where NTVDM runs a DOS board, and on 64-bit
# Windows alike. Debian's package g++-mingw-w64-i686-posix.
#   cmake -S . -B build-windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORNEL_MINGW i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
