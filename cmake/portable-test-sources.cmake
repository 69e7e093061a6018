# Picks the test sources that a Windows build can compile.
#
# Test files named *_posix_test.cc (and support files *_posix.cc) are POSIX
# only; *_win_test.cc and *_win.cc Windows only. Beyond the names, a test
# that reaches (itself or through a header of tests/) a POSIX-only facility
# (process control, terminals, POSIX file modes and locks, or the fork-based
# runner support/run_citewalk.h) is left out of a Windows build: the
# end-to-end runs of the Windows program are covered by tests/windows.
set(CITEWALK_POSIX_ONLY_INCLUDES
    "sys/wait.h" "sys/file.h" "sys/ioctl.h" "sys/stat.h" "fcntl.h" "signal.h" "poll.h"
    "pty.h" "termios.h" "support/run_citewalk.h")

# True in ${result} when `file` or a quoted header it includes from tests/
# includes one of the POSIX-only headers.
function(citewalk_uses_posix file tests_dir result)
  set(${result} FALSE PARENT_SCOPE)
  file(STRINGS ${file} includes REGEX "^#include [<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include [<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    if(header IN_LIST CITEWALK_POSIX_ONLY_INCLUDES)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(line MATCHES "^#include \"")
      get_filename_component(here ${file} DIRECTORY)
      foreach(candidate ${here}/${header} ${tests_dir}/${header})
        if(EXISTS ${candidate})
          citewalk_uses_posix(${candidate} ${tests_dir} nested)
          if(nested)
            set(${result} TRUE PARENT_SCOPE)
            return()
          endif()
          break()
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# Removes from the list variable `sources` what a Windows build cannot compile.
function(citewalk_keep_portable_tests sources tests_dir)
  set(kept)
  foreach(file ${${sources}})
    if(file MATCHES "_posix(_test)?\\.cc$" OR file MATCHES "/support/run_citewalk\\.cc$")
      continue()
    endif()
    citewalk_uses_posix(${file} ${tests_dir} posix)
    if(NOT posix)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${sources} ${kept} PARENT_SCOPE)
endfunction()
