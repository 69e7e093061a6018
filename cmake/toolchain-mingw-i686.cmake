# Cross-compiles citewalk for 32-bit Windows with Debian's mingw-w64.
# The programs are built and linked only: no emulator is set, since 32-bit
# programs cannot run on the build machines (64-bit Wine only).
set(CITEWALK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
