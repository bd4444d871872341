# The harness (label harness): the scripts of harness/ that keep two runs
# apart and clean up after one that is broken off, and their tests. A run's
# folder (run-folder.sh) and its Wine prefixes (wine-prefix.sh) are the
# fixtures of tests/CMakeLists.txt and windows.cmake.
set(harness ${CMAKE_CURRENT_SOURCE_DIR}/harness)
if(gtest_ready)
  # A second ctest run in this build tree, beside this one, with a test of
  # the program's.
  labelled_test(harness runs-apart
    COMMAND ${harness}/runs-apart.sh ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR} ${runs}/runs-apart)
  set_tests_properties(harness:runs-apart PROPERTIES TIMEOUT 120)
endif()
if(VERBSCRIBE_WINDOWS_TESTS AND windows_ready)
  # A run that is broken off: its watch ends its prefix's server and
  # removes it, or where the watch is gone too, the next run does.
  labelled_test(harness interrupted-run
    COMMAND ${harness}/interrupted.sh ${run_folder} ${harness}/wine-prefix.sh ${runs}/interrupted)
  set_tests_properties(harness:interrupted-run PROPERTIES TIMEOUT 120)
endif()
