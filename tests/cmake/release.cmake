# The release (label release) as packaging/release builds it, into the
# build tree, and the scripts of release/ that check it: what each
# package holds, that a second build in another folder gives the same bytes,
# lintian, and the hardening of the Linux programs.
option(VERBSCRIBE_RELEASE_TESTS "Build the release and test it, where its tools are installed" ON)
if(VERBSCRIBE_RELEASE_TESTS)
  have_needs(release_ready release GROUPS release)
  if(release_ready)
    set(release ${CMAKE_BINARY_DIR}/release)
    # The ARM64 programs run here under the emulator that their toolchain
    # file names.
    emulator_of(${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake arm64_emulator)

    # The tree under test may have changes that are not committed yet.
    labelled_test(release build COMMAND ${PROJECT_SOURCE_DIR}/packaging/release --uncommitted ${release})
    set_tests_properties(release:build PROPERTIES FIXTURES_SETUP release TIMEOUT 600)
    foreach(what same-bytes refusals contents lintian hardening)
      labelled_test(release ${what} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release/${what}.bash ${release} ${PROJECT_VERSION}
        ${arm64_emulator})
      set_tests_properties(release:${what} PROPERTIES FIXTURES_REQUIRED release TIMEOUT 600)
    endforeach()
  endif()
endif()
