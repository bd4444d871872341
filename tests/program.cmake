# The tests of the program itself, under GoogleTest, which the tests of the
# ARM64 and Windows builds need too (aarch64.cmake, windows.cmake): what
# they all lack is found here, so that one configure names all that is
# missing.
find_package(GTest)
set(gtest_missing "")
if(NOT GTest_FOUND)
  package_of(gtest_package program)
  set(gtest_missing "GoogleTest (Debian: ${gtest_package})")
endif()
# GNU time, which reads the program's peak memory, and dash, which runs the
# documents' sh blocks beside bash.
have_needs(program_ready program GROUPS program MISSING ${gtest_missing})
if(program_ready)
  include(GoogleTest)

  add_library(testrun STATIC main.cpp run.cpp files.cpp headers.cpp script.cpp)
  target_link_libraries(testrun PUBLIC verbScribe_flags GTest::gtest)
  target_compile_definitions(testrun PUBLIC VERBSCRIBE_BUFFER_SIZE=${VERBSCRIBE_BUFFER_SIZE})

  # The same tests run against every build of the program.
  add_executable(verbScribeTests binary_test.cpp script_test.cpp streams_test.cpp)
  target_link_libraries(verbScribeTests PRIVATE testrun)
  add_dependencies(verbScribeTests verbScribe)
  gtest_discover_tests(verbScribeTests
    EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --time=${FOUND_time}
      --objdump=${CMAKE_OBJDUMP} --runs=${runs} ${require_all}
    PROPERTIES FIXTURES_REQUIRED files TIMEOUT 60 LABELS program)
  # A second ctest run in this build tree, beside this one, with a test of
  # the program's.
  add_test(NAME program:runs-apart
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/runs-apart.sh ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR} ${runs})
  set_tests_properties(program:runs-apart PROPERTIES FIXTURES_REQUIRED files TIMEOUT 120)

  # Reads and writes that fail once, as strace's fault injection makes
  # them, in the native program: not under the sanitizers, whose leak check
  # at exit cannot run in a program that strace traces.
  have_needs(faults_ready faults GROUPS faults)
  if(faults_ready AND NOT VERBSCRIBE_SANITIZE)
    add_executable(faultTests fault_test.cpp)
    target_link_libraries(faultTests PRIVATE testrun)
    add_dependencies(faultTests verbScribe)
    gtest_discover_tests(faultTests
      EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --strace=${FOUND_strace} --runs=${runs} ${require_all}
      PROPERTIES FIXTURES_REQUIRED files TIMEOUT 60 LABELS program)
  endif()

  # What the tests know of the registry and its scripts: Registry Editor
  # under Wine, the code pages of Windows, random entries, and the
  # documents' blocks, which the native tests run too.
  add_library(testregistry STATIC regedit.cpp encoding.cpp entries.cpp readme.cpp)
  target_link_libraries(testregistry PUBLIC testrun)
  target_compile_definitions(testregistry PRIVATE VERBSCRIBE_CODE_PAGES="${CMAKE_CURRENT_SOURCE_DIR}/code-pages")

  # The round trips' random draws for many seeds, against the native
  # program: a driver to run by hand (CONTRIBUTING.md says when), not a test.
  add_executable(draws EXCLUDE_FROM_ALL draws_driver.cpp)
  target_link_libraries(draws PRIVATE testregistry)

  # Every block of the READMEs, natively here and under Wine (windows.cmake).
  add_executable(readmeTests readme_test.cpp)
  target_link_libraries(readmeTests PRIVATE testregistry)
  target_compile_definitions(readmeTests PRIVATE VERBSCRIBE_MANUAL="${PROJECT_BINARY_DIR}/verbScribe.1")
  add_dependencies(readmeTests verbScribe)
  gtest_discover_tests(readmeTests
    EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --source=${PROJECT_SOURCE_DIR} --runs=${runs} ${require_all}
    PROPERTIES FIXTURES_REQUIRED files TIMEOUT 120 LABELS docs)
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
  add_test(NAME ${name}:build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  set_tests_properties(${name}:build PROPERTIES FIXTURES_SETUP ${name}-build FIXTURES_REQUIRED files TIMEOUT 300)
endfunction()
