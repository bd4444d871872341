# What the tests of every label share, under GoogleTest: what they all lack
# is found here, so that one configure names all that is missing. GNU time
# reads the program's peak memory, and dash runs the documents' sh blocks
# beside bash.
find_package(GTest)
set(gtest_missing "")
if(NOT GTest_FOUND)
  package_of(gtest_package program)
  set(gtest_missing "GoogleTest (Debian: ${gtest_package})")
endif()
have_needs(gtest_ready program GROUPS program MISSING ${gtest_missing})
if(gtest_ready)
  include(GoogleTest)

  # lib/: running the program and reading what it wrote, for every build.
  add_library(testrun STATIC lib/main.cpp lib/run.cpp lib/files.cpp lib/headers.cpp lib/script.cpp)
  target_include_directories(testrun PUBLIC lib)
  target_link_libraries(testrun PUBLIC verbScribe_flags GTest::gtest)
  target_compile_definitions(testrun PUBLIC VERBSCRIBE_BUFFER_SIZE=${VERBSCRIBE_BUFFER_SIZE})

  # lib/wine/: Registry Editor under Wine, the code pages of Windows, and
  # random entries.
  add_library(testwine STATIC lib/wine/regedit.cpp lib/wine/encoding.cpp lib/wine/entries.cpp)
  target_include_directories(testwine PUBLIC lib/wine)
  target_link_libraries(testwine PUBLIC testrun)
  target_compile_definitions(testwine PRIVATE VERBSCRIBE_CODE_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/data/code-pages")

  # lib/readme.*: a document's blocks, run as their info strings say,
  # natively (docs.cmake) and under Wine (windows.cmake).
  add_library(testdocs STATIC lib/readme.cpp)
  target_link_libraries(testdocs PUBLIC testwine)

  # The round trips' random draws for many seeds, against the native
  # program: a driver to run by hand (CONTRIBUTING.md says when), not a test.
  add_executable(draws EXCLUDE_FROM_ALL tools/draws_driver.cpp)
  target_link_libraries(draws PRIVATE testwine)

  # all-builds/: the tests that run against every build of the program.
  add_executable(verbScribeTests all-builds/binary_test.cpp all-builds/script_test.cpp all-builds/streams_test.cpp)
  target_link_libraries(verbScribeTests PRIVATE testrun)
  add_dependencies(verbScribeTests verbScribe)
endif()

include(ExternalProject)

# The program cross-built as CMakePresets.json's build NAME defines it, into
# the build tree's folder NAME, with this build's settings: the program FILE
# there. Presets need CMake 3.21.
#
# The test NAME:build brings it up to date as the fixture NAME-build, which
# the tests of that build need: a label run straight after the program's
# loop, which builds the native program alone, tests the source as it
# stands. Two runs at once in one tree build it one at a time, under a lock.
set(cross_missing "")
if(CMAKE_VERSION VERSION_LESS 3.21)
  set(cross_missing "CMake 3.21 or later, for its presets")
endif()
find_program(FOUND_flock flock)
function(cross_build name file)
  # Not the parent make's jobs, whose descriptors the lock does not pass on.
  set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
  if(FOUND_flock)
    set(build_command ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
      ${FOUND_flock} ${CMAKE_BINARY_DIR}/${name}.lock ${build_command})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS
      --preset=${name}
      -B ${CMAKE_BINARY_DIR}/${name}
      -DCMAKE_BUILD_TYPE=Release
      -DBUILD_TESTING=OFF
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
      -DVERBSCRIBE_BUFFER_SIZE=${VERBSCRIBE_BUFFER_SIZE}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/${name}/${file})
  labelled_test(${name} build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  set_tests_properties(${name}:build PROPERTIES FIXTURES_SETUP ${name}-build FIXTURES_REQUIRED files TIMEOUT 300)
endfunction()
