# The native program's tests (label program): those of all-builds/, and
# native/'s reads and writes failed once and counted under strace.
if(gtest_ready)
  labelled_tests(program verbScribeTests
    EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --time=${FOUND_time}
      --objdump=${CMAKE_OBJDUMP} --files=${runs} ${require_all}
    PROPERTIES FIXTURES_REQUIRED program-build TIMEOUT 60)
  # Not under the sanitizers, whose leak check at exit cannot run in a
  # program that strace traces.
  have_needs(faults_ready program PART faults GROUPS faults)
  if(faults_ready AND NOT VERBSCRIBE_SANITIZE)
    add_executable(faultTests native/fault_test.cpp)
    target_link_libraries(faultTests PRIVATE testrun)
    add_dependencies(faultTests verbScribe)
    labelled_tests(program faultTests
      EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --strace=${FOUND_strace} --files=${runs} ${require_all}
      PROPERTIES FIXTURES_REQUIRED program-build TIMEOUT 60)
  endif()
endif()
