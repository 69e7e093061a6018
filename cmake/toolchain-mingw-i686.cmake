# Cross-compiles citewalk for 32-bit Windows with Debian's mingw-w64.
# Programs built for the tests run under 32-bit Wine
# (tests/windows/wine32_run.sh).
set(CITEWALK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine32_run.sh)
