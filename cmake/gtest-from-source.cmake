# GoogleTest for a cross build: compiled from the sources of Debian's
# libgtest-dev (/usr/src/googletest) for the target, without any download.
# Defines GTest::gtest and GTest::gtest_main like find_package(GTest).
set(CITEWALK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${CITEWALK_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${CITEWALK_GTEST_SOURCE_DIR} "
                      "(Debian package libgtest-dev)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)

# GoogleTest is built with its own warning settings, not the project's
# warnings-as-errors.
get_directory_property(citewalk_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${CITEWALK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${citewalk_saved_options}")

if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
