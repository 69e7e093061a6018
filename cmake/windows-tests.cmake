# Tests of a Windows build, 64-bit or 32-bit, run through the cross-compiling
# emulator (Wine of the same width; the 32-bit build, which has no SSE2,
# takes the portable vector ways throughout):
#   wine.unit     the unit tests, citewalk_tests.exe, in one go
#   wine.compare  the same working directories run by the Linux build and by
#                 citewalk.exe give identical files and console output; and
#                 again at the portable vector level (wine.compare.portable)
#   wine.sharing  tables and files held by another Windows program
#   wine.console  the interactive console: citewalk.exe in a tmux session,
#                 typed at and its screen read back
#   wine.walk     a walk of four rounds against the stand-in search site
#   wine.fetch    citewalk.exe --fetch (WinHTTP) against the stand-in site
# Included from tests/CMakeLists.txt when cross-compiling with an emulator.
set(CITEWALK_LINUX_BINARY "" CACHE FILEPATH
    "Linux build of citewalk that the Windows build is compared with")

add_executable(citewalk_hold_file ${PROJECT_SOURCE_DIR}/tests/windows/hold_file.cc)
add_dependencies(citewalk_tests citewalk_hold_file)

add_test(NAME wine.unit COMMAND citewalk_tests)
set_tests_properties(wine.unit PROPERTIES
  ENVIRONMENT "CITEWALK_BINARY=${CITEWALK_HOST_DRIVE}$<TARGET_FILE:citewalk>"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(citewalk_wine_script tests.windows.wine_e2e)
set(citewalk_wine_args
  --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
  --windows-binary $<TARGET_FILE:citewalk>
  --hold-binary $<TARGET_FILE:citewalk_hold_file>
  --source-dir ${PROJECT_SOURCE_DIR}
  --work-dir ${CMAKE_CURRENT_BINARY_DIR}/wine-e2e)
if(CITEWALK_LINUX_BINARY)
  add_test(NAME wine.compare COMMAND /usr/bin/python3 -m ${citewalk_wine_script}
           ${citewalk_wine_args} --linux-binary ${CITEWALK_LINUX_BINARY} compare
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # The same with both builds at the portable vector level: the ways a
  # processor (or the 32-bit build) without SSE2 takes, with the Windows
  # file and console layers.
  add_test(NAME wine.compare.portable COMMAND /usr/bin/python3 -m ${citewalk_wine_script}
           ${citewalk_wine_args} --work-dir ${CMAKE_CURRENT_BINARY_DIR}/wine-e2e-portable
           --linux-binary ${CITEWALK_LINUX_BINARY} compare
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(wine.compare.portable PROPERTIES ENVIRONMENT "CITEWALK_VECTOR=portable")
endif()
add_test(NAME wine.sharing COMMAND /usr/bin/python3 -m ${citewalk_wine_script}
         ${citewalk_wine_args} sharing
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
if(CITEWALK_LINUX_BINARY)
  add_test(NAME wine.console
           COMMAND /usr/bin/python3 -m tests.windows.wine_console_test
                   --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
                   --windows-binary $<TARGET_FILE:citewalk>
                   --hold-binary $<TARGET_FILE:citewalk_hold_file>
                   --linux-binary ${CITEWALK_LINUX_BINARY}
                   --work-dir ${CMAKE_CURRENT_BINARY_DIR}/wine-console
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
# A walk of citewalk.exe against the stand-in search site on 127.0.0.1.
add_test(NAME wine.walk
         COMMAND /usr/bin/python3 -m tests.windows.wine_walk
                 --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
                 --windows-binary $<TARGET_FILE:citewalk>
                 --work-dir ${CMAKE_CURRENT_BINARY_DIR}/wine-walk
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME wine.fetch
         COMMAND /usr/bin/python3 -m tests.windows.wine_fetch
                 --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
                 --windows-binary $<TARGET_FILE:citewalk>
                 --work-dir ${CMAKE_CURRENT_BINARY_DIR}/wine-fetch
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
