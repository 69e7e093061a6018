# Cross-compiles citewalk for 64-bit Windows with Debian's mingw-w64.
# Programs built for the tests run under Wine (tests/windows/wine_run.sh).
set(CITEWALK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh)
