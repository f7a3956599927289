# Cross build for 32-bit Windows with MinGW-w64: the shipped program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Wine's 32-bit loader, which this machine runs under qemu's emulation (script/bootstrap registers it).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
