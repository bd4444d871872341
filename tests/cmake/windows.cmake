# The Windows build (label windows), cross-built with mingw-w64 and run under
# Wine: the tests of windows/ (the exe, its round trips, the code pages, the
# whole registry, the Windows README), and those of all-builds/ and of the
# documents.
option(VERBSCRIBE_WINDOWS_TESTS "Test the Windows build too, where mingw-w64 and Wine are installed" ON)
if(VERBSCRIBE_WINDOWS_TESTS)
  have_needs(windows_ready windows GROUPS windows MISSING ${gtest_missing} ${cross_missing})
  if(windows_ready AND gtest_ready)
    add_executable(windowsTests windows/windows_test.cpp)
    target_link_libraries(windowsTests PRIVATE testregistry)
    # The version resource that the exe's build made of src/version.rc.in,
    # which the exe must carry.
    target_compile_definitions(windowsTests PRIVATE
      VERBSCRIBE_VERSION_RC="${CMAKE_BINARY_DIR}/windows/version.rc")
    add_executable(codepageTests windows/codepage_test.cpp)
    target_link_libraries(codepageTests PRIVATE testregistry)
    add_executable(registryTests windows/registry_test.cpp)
    target_link_libraries(registryTests PRIVATE testregistry)
    add_executable(windowsReadmeTests windows/windows_readme_test.cpp)
    target_link_libraries(windowsReadmeTests PRIVATE testdocs)

    cross_build(windows verbScribe.exe)
    add_dependencies(windowsTests windows)
    add_dependencies(codepageTests windows verbScribe)
    add_dependencies(registryTests windows)

    # Throwaway Wine prefixes for the run, in the run's folder, each server kept
    # up from start to end: one for the tests of the program; one for the
    # READMEs' blocks; one for the whole-registry check, which must see no key
    # change but those that it imports itself; and one for the tests under each
    # code page, whose many runs a server of their own serves beside the first.
    # A prefix is named under runs, and the fixtures (through run-folder.sh)
    # and the tests (main.cpp) take it to be in their own run's folder.
    # (A prefix's fixture needs the run's folder's and the builds', the
    # exe's and the native program's, which some tests run beside it, and so
    # brings them along: a list would not reach a discovered test's
    # properties whole.)
    #
    # A server holds some files of its own and some for each test that runs in
    # its prefix, about 100 at most (at 15 cores, 1,771 in all), under the
    # hard limit of open files, which may be as low as a login's 1024: the
    # tests in a prefix take a slot of its server each (CTest's resource
    # groups), as many at once as that limit holds, and never more than there
    # are cores.
    execute_process(COMMAND sh -c "ulimit -H -n" OUTPUT_VARIABLE open_files OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The cores that the configure may use, as nproc counts them: a container
    # or taskset may leave fewer than the machine has.
    execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT cores MATCHES "^[1-9][0-9]*$")
      cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
    set(wine_slots ${cores})
    if(open_files MATCHES "^[0-9]+$")
      math(EXPR wine_slots "(${open_files} - 512) / 128")
      if(wine_slots GREATER cores)
        set(wine_slots ${cores})
      endif()
    endif()
    if(wine_slots LESS 1)
      message(SEND_ERROR "Windows tests: the hard limit of open files is ${open_files}, and a Wine server "
        "wants 640 for one test at a time: raise it (ulimit -H -n, or limits.conf(5) for a login)")
      set(wine_slots 1)
    endif()
    message(STATUS "Windows tests: at most ${wine_slots} at once in each Wine server, "
      "for a hard limit of ${open_files} open files and ${cores} cores")
    set(wine ${CMAKE_CURRENT_SOURCE_DIR}/harness/wine-prefix.sh)
    # Each server's slots, as CTest's file of resources lists them.
    set(server_slots "")
    foreach(fixture wine wine-readme wine-registry wine-codepage)
      set(${fixture}_prefix ${runs}/${fixture}prefix)
      string(REPLACE "-" "_" server ${fixture})
      set(${fixture}_slot RESOURCE_GROUPS ${server}:1)
      string(APPEND server_slots "\"${server}\":[{\"id\":\"0\",\"slots\":${wine_slots}}],")
      labelled_test(windows start-${fixture} COMMAND ${wine} ${${fixture}_prefix} start ${wine_slots})
      labelled_test(windows stop-${fixture} COMMAND ${wine} ${${fixture}_prefix} stop)
      set_tests_properties(windows:start-${fixture} PROPERTIES
        FIXTURES_SETUP ${fixture} FIXTURES_REQUIRED "windows-build;program-build" TIMEOUT 120)
      set_tests_properties(windows:stop-${fixture} PROPERTIES
        FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
    endforeach()
    string(REGEX REPLACE ",$" "" server_slots "${server_slots}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/wine-servers.json
      "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{${server_slots}}]}\n")
    set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_CURRENT_BINARY_DIR}/wine-servers.json)

    if(TARGET readmeTests)
      add_dependencies(readmeTests windows)
    endif()
    add_dependencies(windowsReadmeTests windows verbScribe)
    set(windows_args --windows --program=${CMAKE_BINARY_DIR}/windows/verbScribe.exe
      --time=${FOUND_time} --objdump=${FOUND_x86_64-w64-mingw32-objdump} --files=${runs} ${require_all}
      --windres=${FOUND_x86_64-w64-mingw32-windres}
      --version=${PROJECT_VERSION} --source=${PROJECT_SOURCE_DIR} --native=$<TARGET_FILE:verbScribe>)
    foreach(tests verbScribeTests windowsTests)
      labelled_tests(windows ${tests}
        EXTRA_ARGS ${windows_args} --launcher=${wine} --launcher=${wine_prefix} --launcher=run
        PROPERTIES FIXTURES_REQUIRED wine ${wine_slot} TIMEOUT 60)
    endforeach()
    labelled_tests(windows registryTests
      EXTRA_ARGS ${windows_args} --launcher=${wine} --launcher=${wine-registry_prefix} --launcher=run
      PROPERTIES FIXTURES_REQUIRED wine-registry ${wine-registry_slot} TIMEOUT 60)
    labelled_tests(windows codepageTests
      EXTRA_ARGS ${windows_args} --launcher=${wine} --launcher=${wine-codepage_prefix} --launcher=run
      PROPERTIES FIXTURES_REQUIRED wine-codepage ${wine-codepage_slot} TIMEOUT 60)
    # The documents import, read back and delete the same entries in their one
    # prefix's registry, so they run one at a time.
    foreach(tests readmeTests windowsReadmeTests)
      if(NOT TARGET ${tests})
        continue()
      endif()
      labelled_tests(windows ${tests}
        EXTRA_ARGS ${windows_args} --launcher=${wine} --launcher=${wine-readme_prefix} --launcher=run
        PROPERTIES FIXTURES_REQUIRED wine-readme RESOURCE_LOCK wine-readme-registry ${wine-readme_slot} TIMEOUT 120)
    endforeach()
  endif()
  # The tests under each code page need its locale, from which Wine takes
  # it; those whose locale is missing report as skipped, and why only under
  # ctest -V, so the missing locales are named here.
  execute_process(COMMAND locale -a OUTPUT_VARIABLE have_locales ERROR_QUIET)
  string(TOLOWER "${have_locales}" have_locales)
  string(REPLACE "-" "" have_locales "${have_locales}")
  string(REPLACE "\n" ";" have_locales "${have_locales}")
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/data/code-pages code_pages REGEX "^[0-9]")
  set(missing_locales "")
  foreach(line ${code_pages})
    string(REGEX REPLACE "^[0-9]+[ \t]+" "" locale "${line}")
    string(TOLOWER "${locale}" wanted)
    string(REPLACE "-" "" wanted "${wanted}")
    if(NOT wanted IN_LIST have_locales)
      list(APPEND missing_locales ${locale})
    endif()
  endforeach()
  if(missing_locales)
    string(REPLACE ";" " " missing_locales "${missing_locales}")
    set(how "as root, .ci/locales makes them (CONTRIBUTING.md)")
    if(VERBSCRIBE_REQUIRE_ALL)
      message(SEND_ERROR "Windows tests: the locales ${missing_locales} are missing: ${how}")
    else()
      message(WARNING "Windows tests: the locales ${missing_locales} are missing, and the tests under their code pages are skipped: ${how}")
    endif()
  endif()
endif()
