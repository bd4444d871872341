# The Linux program for 64-bit ARM (label aarch64), cross-built, and the
# tests of all-builds/ run against it under the emulator that its toolchain
# file names.
option(VERBSCRIBE_ARM64_TESTS "Test the ARM64 build too, where its cross compiler and qemu are installed" ON)
set(arm64_toolchain ${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake)
if(VERBSCRIBE_ARM64_TESTS)
  have_needs(arm64_ready aarch64 GROUPS aarch64 MISSING ${gtest_missing} ${cross_missing})
  if(arm64_ready AND gtest_ready)
    emulator_of(${arm64_toolchain} arm64_emulator)
    cross_build(aarch64 verbScribe)
    set(arm64_launcher "")
    foreach(word ${arm64_emulator})
      list(APPEND arm64_launcher --launcher=${word})
    endforeach()
    labelled_tests(aarch64 verbScribeTests
      EXTRA_ARGS --program=${CMAKE_BINARY_DIR}/aarch64/verbScribe ${arm64_launcher} --label=aarch64
        --time=${FOUND_time} --objdump=${FOUND_aarch64-linux-gnu-objdump} --files=${runs} ${require_all}
      PROPERTIES FIXTURES_REQUIRED aarch64-build TIMEOUT 120)
  endif()
endif()
