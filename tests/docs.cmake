# The manual page, which mandoc must find nothing to say of but whether the
# pages that SEE ALSO names are in this machine's manual database, and the
# system that .Os names: this page's own, verbScribe and its version.
have_needs(docs_ready docs GROUPS docs)
if(docs_ready)
  add_test(NAME lint:mandoc COMMAND sh -c "\"$0\" -T lint \"$1\" 2>&1 | grep -v -e 'mandoc.db' -e 'referenced manual not found' -e \"operating system explicitly specified: Os $2\" || true"
    ${FOUND_mandoc} ${PROJECT_BINARY_DIR}/verbScribe.1 "${PROJECT_NAME} (NetBSD)")
  set_tests_properties(lint:mandoc PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  # The manual page as mandoc and as man (groff) render it, in the C locale
  # and in C.UTF-8: the key as one literal, with the name as its argument;
  # the code points of the characters it names; its version in the footer;
  # and the examples as they paste.
  add_test(NAME docs:manual-renders COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual-renders.sh
    ${PROJECT_BINARY_DIR}/verbScribe.1
    "HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\name\\command"
    "(U+00A5)" "(U+203E)" "${PROJECT_NAME} ${PROJECT_VERSION}")
endif()

# The manual page is dated with its version's day in the changelog.
add_test(NAME docs:manual-date COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual-date.bash
  ${PROJECT_BINARY_DIR}/verbScribe.1 ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION})

# Each README's exit-status table says what the manual page says.
add_test(NAME docs:exit-status COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/exit-status-tables.bash
  ${PROJECT_BINARY_DIR}/verbScribe.1 ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/packaging/README.windows.md)
