# The harness (label harness): the scripts of harness/ that keep two runs
# apart and clean up after one that is broken off, and their tests. A run's
# folder (run-folder.sh) and its Wine prefixes (wine-prefix.sh) are the
# fixtures of tests/CMakeLists.txt and windows.cmake.
set(harness ${CMAKE_CURRENT_SOURCE_DIR}/harness)
if(gtest_ready)
  # A second ctest run in this build tree, beside this one, with a test of
  # the program's.
  labelled_test(harness runs-apart
    COMMAND ${harness}/runs-apart.sh ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR} ${runs})
  set_tests_properties(harness:runs-apart PROPERTIES FIXTURES_REQUIRED files TIMEOUT 120)
endif()
if(VERBSCRIBE_WINDOWS_TESTS AND windows_ready)
  # A run that Ctrl-C ends: its prefix's server ends with it, and the
  # next run removes its folder.
  labelled_test(harness interrupted-run
    COMMAND ${harness}/interrupted.sh ${harness}/wine-prefix.sh ${run_folder} ${runs})
  set_tests_properties(harness:interrupted-run PROPERTIES FIXTURES_REQUIRED files TIMEOUT 120)
endif()
