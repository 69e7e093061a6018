# Shared part of the mingw-w64 toolchain files. The including file sets
# CITEWALK_MINGW_TRIPLE (x86_64-w64-mingw32 or i686-w64-mingw32) and
# CMAKE_SYSTEM_PROCESSOR.
#
# The -posix thread-model compilers are taken so that std::thread and
# std::mutex exist; every program is linked statically (libgcc, libstdc++,
# winpthread), so one .exe runs on a bare Windows.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${CITEWALK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CITEWALK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CITEWALK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CITEWALK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
