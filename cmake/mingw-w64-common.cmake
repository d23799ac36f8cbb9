# What both Windows cross builds share (cmake/mingw-w64.cmake for 64-bit,
# cmake/mingw-w64-i686.cmake for 32-bit): Debian's MinGW-w64 with the
# -posix thread model, which gives std::thread and friends; -static puts its
# runtime in the exe, so it needs no DLL. VORNEL_MINGW is the target triple.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VORNEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORNEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORNEL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORNEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No link time in the PE header, so that the same sources give the same exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# ctest runs the Windows programs under wine, where it is installed.
find_program(VORNEL_WINE wine)
if(VORNEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNEL_WINE})
endif()
