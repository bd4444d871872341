# The documents (label docs): every block of the READMEs and the manual's
# examples, natively (docs/readme_test.cpp; under Wine in windows.cmake),
# and the manual page's date, renders and exit status against the READMEs'.
have_needs(docs_ready docs GROUPS docs)
if(gtest_ready AND docs_ready)
  add_executable(readmeTests docs/readme_test.cpp)
  target_link_libraries(readmeTests PRIVATE testdocs)
  target_compile_definitions(readmeTests PRIVATE VERBSCRIBE_MANUAL="${PROJECT_BINARY_DIR}/verbScribe.1")
  add_dependencies(readmeTests verbScribe)
  labelled_tests(docs readmeTests
    EXTRA_ARGS --program=$<TARGET_FILE:verbScribe> --source=${PROJECT_SOURCE_DIR} --files=${runs} ${require_all}
    PROPERTIES FIXTURES_REQUIRED program-build TIMEOUT 120)
endif()

if(docs_ready)
  # The manual page as mandoc and as man (groff) render it, in the C locale
  # and in C.UTF-8: the key as one literal, with the name as its argument;
  # the code points of the characters it names; its version in the footer;
  # and the examples as they paste.
  labelled_test(docs manual-renders COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual-renders.sh
    ${PROJECT_BINARY_DIR}/verbScribe.1
    "HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\name\\command"
    "(U+00A5)" "(U+203E)" "${PROJECT_NAME} ${PROJECT_VERSION}")
endif()

# The manual page is dated with its version's day in the changelog.
labelled_test(docs manual-date COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual-date.bash
  ${PROJECT_BINARY_DIR}/verbScribe.1 ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION})

# Each README's exit-status table says what the manual page says, and the
# program does what they say.
labelled_test(docs exit-status COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/exit-status-tables.bash
  $<TARGET_FILE:verbScribe> ${PROJECT_BINARY_DIR}/verbScribe.1 ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/packaging/README.windows.md)

# The manual page is made of its template by the configure, which the
# program's build brings up to date after an edit.
foreach(test manual-date exit-status)
  set_tests_properties(docs:${test} PROPERTIES FIXTURES_REQUIRED program-build)
endforeach()
if(docs_ready)
  set_tests_properties(docs:manual-renders PROPERTIES FIXTURES_REQUIRED program-build)
endif()
