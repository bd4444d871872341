# Static analysis (label lint): of the program, clang-tidy with the checks
# in src/.clang-tidy and cppcheck with the ones named here; of every shell
# script of the tree, shellcheck; and of the manual page, mandoc, which must
# find nothing to say but whether the pages that SEE ALSO names are in this
# machine's manual database, and the system that .Os names: this page's
# own, verbScribe and its version.
have_needs(lint_ready lint GROUPS lint)
if(lint_ready)
  labelled_test(lint clang-tidy
    COMMAND ${FOUND_clang-tidy} --quiet -p ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/src/verbScribe.cpp)

  # Since 2.11 cppcheck follows only so many branches unless told to follow
  # all, and says so as a finding.
  execute_process(COMMAND ${FOUND_cppcheck} --version OUTPUT_VARIABLE cppcheck_version)
  string(REGEX MATCH "[0-9]+\\.[0-9]+" cppcheck_version "${cppcheck_version}")
  set(cppcheck_level "")
  if(cppcheck_version VERSION_GREATER_EQUAL 2.11)
    set(cppcheck_level --check-level=exhaustive)
  endif()
  labelled_test(lint cppcheck
    COMMAND ${FOUND_cppcheck} --quiet --error-exitcode=1 --std=c++17 --language=c++ ${cppcheck_level}
      --enable=warning,style,performance,portability --inline-suppr -DVERBSCRIBE_BUFFER_SIZE=${VERBSCRIBE_BUFFER_SIZE}
      --suppress=missingIncludeSystem ${PROJECT_SOURCE_DIR}/src)
  labelled_test(lint shellcheck
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lint/lint-shell.sh ${FOUND_shellcheck} ${PROJECT_SOURCE_DIR})

  labelled_test(lint mandoc COMMAND sh -c "\"$0\" -T lint \"$1\" 2>&1 | grep -v -e 'mandoc.db' -e 'referenced manual not found' -e \"operating system explicitly specified: Os $2\" || true"
    ${FOUND_mandoc} ${PROJECT_BINARY_DIR}/verbScribe.1 "${PROJECT_NAME} (NetBSD)")
  # The page as the configure makes it, again after an edit (docs.cmake).
  set_tests_properties(lint:mandoc PROPERTIES FAIL_REGULAR_EXPRESSION "." FIXTURES_REQUIRED program-build)
endif()
