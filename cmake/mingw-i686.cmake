# Cross build for 32-bit Windows with MinGW-w64: the shipped program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Wine's 32-bit loader: run by the kernel itself where it runs 32-bit code, else under qemu's emulation
# (script/bootstrap finds out which and registers the emulator only where it is needed).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
