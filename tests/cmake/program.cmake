# The native program's tests (label program): those of all-builds/, and
# native/'s reads and writes failed once and counted under strace.
if(gtest_ready)
  labelled_tests(program verbScribeTests
    EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --time=${FOUND_time}
      --objdump=${CMAKE_OBJDUMP} --files=${runs} ${require_all}
    PROPERTIES FIXTURES_REQUIRED files TIMEOUT 60)
  # A second ctest run in this build tree, beside this one, with a test of
  # the program's.
  labelled_test(program runs-apart
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/runs-apart.sh ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR} ${runs})
  set_tests_properties(program:runs-apart PROPERTIES FIXTURES_REQUIRED files TIMEOUT 120)

  # Not under the sanitizers, whose leak check at exit cannot run in a
  # program that strace traces.
  have_needs(faults_ready program PART faults GROUPS faults)
  if(faults_ready AND NOT VERBSCRIBE_SANITIZE)
    add_executable(faultTests native/fault_test.cpp)
    target_link_libraries(faultTests PRIVATE testrun)
    add_dependencies(faultTests verbScribe)
    labelled_tests(program faultTests
      EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --strace=${FOUND_strace} --files=${runs} ${require_all}
      PROPERTIES FIXTURES_REQUIRED files TIMEOUT 60)
  endif()
endif()
