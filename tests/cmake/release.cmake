# The release (label release) as packaging/release builds it, into the
# build tree, and the scripts of release/ that check it: what each
# package holds, that a second build in another folder gives the same bytes,
# lintian, and the hardening of the Linux programs.
option(VERBSCRIBE_RELEASE_TESTS "Build the release and test it, where its tools are installed" ON)
if(VERBSCRIBE_RELEASE_TESTS)
  have_needs(release_ready release GROUPS release)
  if(release_ready)
    # Into the run's folder, so that two runs at once build one each.
    set(release ${runs}/release)
    # The ARM64 programs run here under the emulator that their toolchain
    # file names.
    emulator_of(${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake arm64_emulator)

    # The tree under test may have changes that are not committed yet.
    labelled_test(release build COMMAND ${PROJECT_SOURCE_DIR}/packaging/release --uncommitted ${release})
    set_tests_properties(release:build PROPERTIES FIXTURES_SETUP release TIMEOUT 600)
    labelled_test(release remove COMMAND ${CMAKE_COMMAND} -E rm -rf ${release})
    set_tests_properties(release:remove PROPERTIES FIXTURES_CLEANUP release)
    # A Wine prefix for the ZIP's exe, started while the release builds.
    set(wine ${CMAKE_CURRENT_SOURCE_DIR}/harness/wine-prefix.sh)
    set(release_prefix ${runs}/wine-releaseprefix)
    labelled_test(release start-wine COMMAND ${wine} ${release_prefix} start 1)
    labelled_test(release stop-wine COMMAND ${wine} ${release_prefix} stop)
    set_tests_properties(release:start-wine PROPERTIES FIXTURES_SETUP wine-release TIMEOUT 120)
    set_tests_properties(release:stop-wine PROPERTIES FIXTURES_CLEANUP wine-release TIMEOUT 60)
    foreach(what same-bytes refusals contents lintian hardening)
      set(command ${CMAKE_CURRENT_SOURCE_DIR}/release/${what}.bash)
      set(fixtures release)
      if(what STREQUAL contents)
        set(command ${command} --wine=${release_prefix})
        set(fixtures "release;wine-release")
      endif()
      labelled_test(release ${what} COMMAND ${command} ${release} ${PROJECT_VERSION} ${arm64_emulator})
      set_tests_properties(release:${what} PROPERTIES FIXTURES_REQUIRED "${fixtures}" TIMEOUT 600)
    endforeach()
  endif()
endif()
