# What the tests of every label share, under GoogleTest: what they all lack
# is found here, so that one configure names all that is missing. GNU time
# reads the program's peak memory, and flock keeps the tests' builds of the
# program one at a time.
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

  # lib/registry/: scripts as Registry Editor reads them, natively, and
  # Wine's Registry Editor; the code pages of Windows; random entries.
  add_library(testregistry STATIC lib/registry/regedit.cpp lib/registry/encoding.cpp lib/registry/entries.cpp)
  target_include_directories(testregistry PUBLIC lib/registry)
  target_link_libraries(testregistry PUBLIC testrun)
  target_compile_definitions(testregistry PRIVATE VERBSCRIBE_CODE_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/data/code-pages")

  # docs/readme.*: a document's blocks, run as their info strings say,
  # natively (docs.cmake) and under Wine (windows.cmake).
  add_library(testdocs STATIC docs/readme.cpp)
  target_include_directories(testdocs PUBLIC docs)
  target_link_libraries(testdocs PUBLIC testregistry)

  # The round trips' random draws for many seeds, against the native
  # program: a driver to run by hand (CONTRIBUTING.md says when), not a test.
  add_executable(draws EXCLUDE_FROM_ALL windows/draws_driver.cpp)
  target_link_libraries(draws PRIVATE testregistry)

  # all-builds/: the tests that run against every build of the program.
  add_executable(verbScribeTests all-builds/binary_test.cpp all-builds/script_test.cpp all-builds/streams_test.cpp)
  target_link_libraries(verbScribeTests PRIVATE testrun)
  add_dependencies(verbScribeTests verbScribe)
endif()

# The test NAME:build brings a build of the program up to date (the target
# TARGET of this tree) as the fixture NAME-build, which the tests of that
# build need: a label run straight after an edit, without the program's
# loop, tests the source as it stands. Every such build of the tree goes
# under one lock, as two of them at once, of one run or of two, would each
# configure the tree again after an edit of a CMake file.
#
# CTest's fixtures are not transitive, and a test that GoogleTest discovers
# can name one fixture alone: tests that need NAME-build need the run's
# folder too, and only a test that needs the folder keeps files:stop from
# removing it. NAME:hold-run-folder, NAME-build's cleanup, needs the folder
# as every test does (tests/CMakeLists.txt), and so holds it until the
# build's tests are done.
find_program(FOUND_flock flock)
function(build_test name target)
  set(lock "")
  if(FOUND_flock)
    # Not the parent make's jobs, whose descriptors the lock does not pass on.
    set(lock ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS ${FOUND_flock} ${CMAKE_BINARY_DIR}/builds.lock)
  endif()
  labelled_test(${name} build COMMAND ${lock} ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
  set_tests_properties(${name}:build PROPERTIES FIXTURES_SETUP ${name}-build TIMEOUT 300)
  labelled_test(${name} hold-run-folder COMMAND ${CMAKE_COMMAND} -E true)
  set_tests_properties(${name}:hold-run-folder PROPERTIES FIXTURES_CLEANUP ${name}-build)
endfunction()
# The native program, which the tests of every label but the release's run.
build_test(program verbScribe)

include(ExternalProject)

# The program cross-built as CMakePresets.json's build NAME defines it, into
# the build tree's folder NAME, with this build's settings: the program FILE
# there, which NAME:build brings up to date. Presets need CMake 3.21.
set(cross_missing "")
if(CMAKE_VERSION VERSION_LESS 3.21)
  set(cross_missing "CMake 3.21 or later, for its presets")
endif()
function(cross_build name file)
  # Under a lock of its own too, as a build of the whole tree by hand,
  # beside a run, builds it without the lock of the tests' builds.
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
  build_test(${name} ${name})
endfunction()
